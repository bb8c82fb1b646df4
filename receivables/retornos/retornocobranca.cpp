#include "receivables/retornos/retornocobranca.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/retornos/aplicacaoretorno.h"

#include <QFileInfo>
#include <stdexcept>

namespace nvx::receivables {

namespace {

const QString kPadrao = QStringLiteral("SENARC");

// Positions de..ate (1-based) of the line.
QByteArray pos(const QByteArray& l, int de, int ate)
{
    return l.mid(de - 1, ate - de + 1);
}

bool digitos(const QByteArray& b)
{
    if (b.isEmpty())
        return false;
    for (const char ch : b)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

} // namespace

std::vector<LinhaCobranca> LeRetornoCobranca(const QByteArray& conteudo)
{
    QList<QByteArray> linhas = conteudo.split('\n');
    for (QByteArray& l : linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    std::vector<LinhaCobranca> lidas;
    for (qsizetype i = 1; i + 1 < linhas.size(); ++i) {
        const QByteArray& l = linhas.at(i);
        const auto recusa = [&] {
            throw std::runtime_error(u8("Linha %1: layout diferente do esperado.").arg(i + 1).toStdString());
        };
        LinhaCobranca r;
        r.linha = int(i + 1);
        r.tipo = l.isEmpty() ? 0 : l.at(0);
        if (r.tipo == '2') {
            if (l.size() < 115)
                recusa();
            const QByteArray ped = pos(l, 33, 40), parc = pos(l, 67, 68), cred = pos(l, 83, 90), valor = pos(l, 91, 104),
                             juros = pos(l, 105, 115);
            r.credito = QDate::fromString(QString::fromLatin1(cred), QStringLiteral("yyyyMMdd"));
            if (!digitos(ped) || !digitos(parc) || !digitos(valor) || !digitos(juros) || !r.credito.isValid())
                recusa();
            r.documento = QString::fromLatin1(ped + parc);
            r.valor = Currency::fromDouble(double(valor.toLongLong()) / 100);
            r.juros = Currency::fromDouble(double(juros.toLongLong()) / 100);
            r.ocorrencia = pos(l, 87, 88);
        } else if (r.tipo == '3') {
            if (l.size() < 66)
                recusa();
            const QByteArray ped = pos(l, 30, 37).trimmed().rightJustified(8, '0'), parc = pos(l, 41, 42);
            if (!digitos(ped) || !digitos(parc))
                recusa();
            r.documento = QString::fromLatin1(ped + parc);
            r.situacao = l.at(65);
        } else {
            continue;
        }
        r.nped = r.documento.left(8).toInt();
        r.parcela = r.documento.right(2).toInt();
        lidas.push_back(std::move(r));
    }
    return lidas;
}

QStringList AplicaRetornoCobranca(db::Connection& c, const std::vector<LinhaCobranca>& linhas,
                                  const ContextoCobranca& ctx)
{
    const QString feito = RetornoJaProcessado(c, ctx.conteudo);
    if (!feito.isEmpty())
        throw std::runtime_error(feito.toStdString());
    db::Transaction t(c);
    // The digest is the key: a second desk running the same file stops here.
    c.exec(QStringLiteral("insert into retbanco (sha256, arquivo, codigo, datahora, linhas, totalpago, usuario) "
                          "values (?,?,?,?,?,0,?)"),
           {DigestoRetorno(ctx.conteudo), ctx.arquivo.left(100), kPadrao, ctx.quando, int(linhas.size()),
            ctx.usuario.left(20)});
    // The customers' instalments of the order that are not cancelled, of the line's
    // instalment number or of the single payment "0".
    db::Query fin(&c);
    fin.setSql(QStringLiteral("select nreg, baixa, cliforn, cobranca from movfin where tipo='C' and nped=:nped"
                              " and coalesce(baixa,'')<>'E' and (trim(compl)=:p1 or trim(compl)=:p2 or trim(compl)='0')"));
    QStringList mensagens;
    Currency total;
    for (const LinhaCobranca& l : linhas) {
        fin.close();
        fin.setParam(QStringLiteral("nped"), l.nped);
        fin.setParam(QStringLiteral("p1"), QString::number(l.parcela));
        fin.setParam(QStringLiteral("p2"), QString::number(l.parcela).rightJustified(2, QLatin1Char('0')));
        fin.open();
        if (fin.recordCount() != 1) {
            mensagens << l.documento + u8(" - Título não encontrado");
            continue;
        }
        const qint64 nreg = fin[QStringLiteral("NREG")].asLargeInt();
        if (l.tipo == '3') {
            if (l.situacao == '4')
                c.exec(QStringLiteral("update movfin set cobranca=? where nreg=?"), {true, nreg});
            continue;
        }
        if (fin[QStringLiteral("COBRANCA")].isNull() || !fin[QStringLiteral("COBRANCA")].asBoolean()) {
            mensagens << l.documento + u8(" - Título não está em cobrança");
            continue;
        }
        const QDate dia = l.credito.addDays(1);
        if (fin[QStringLiteral("BAIXA")].asString().trimmed() != QLatin1String("N")
            || c.exec(QStringLiteral("update movfin set vlpgto=?, baixa='S', dtbaixa=?, pgcobranca=?, dtpgto=?, dtbanco=?,"
                                     " conta=?, banco=?, ret=0 where nreg=? and baixa='N'"),
                      {(l.valor + l.juros).toDouble(), l.credito, true, dia, dia, ctx.conta, ctx.banco, nreg})
                   != 1) {
            mensagens << l.documento + u8(" - Operação não prevista (Verificar): ") + QString::fromLatin1(l.ocorrencia);
            continue;
        }
        LinhaCaixa cx;
        cx.fpg = QStringLiteral("BR");
        cx.ndocto = l.documento;
        cx.cliforn = fin[QStringLiteral("CLIFORN")].asString().trimmed();
        cx.caixa = ctx.caixa;
        cx.filial = ctx.filial;
        cx.data = cx.dtvencto = l.credito;
        if (l.juros > Currency()) {
            cx.dc = QStringLiteral("D");
            cx.descricao = u8("Juros/Multa Cobrança Bol ") + l.documento;
            cx.valor = l.juros;
            GravaCaixa(c, cx);
        }
        cx.dc = QStringLiteral("C");
        cx.descricao = u8("Rec Cobrança Bol ") + l.documento;
        cx.valor = l.valor + l.juros;
        GravaCaixa(c, cx);
        total += cx.valor;
    }
    c.exec(QStringLiteral("update retbanco set totalpago=? where sha256=?"), {total.toDouble(), DigestoRetorno(ctx.conteudo)});
    t.commit();
    return mensagens;
}

QString ArquivoMensagensCobranca(const QString& dirdados, const QString& caminho)
{
    return dirdados.trimmed() + QStringLiteral("MSG_") + QFileInfo(caminho).fileName().toUpper();
}

} // namespace nvx::receivables
