/*
 * Turns the bytes of the agency's return into typed lines, then writes what they say to the
 * database. LeRetornoCobranca touches no data and throws on the first malformed payment or status
 * line, so a bad file yields no lines to apply. AplicaRetornoCobranca records the file by its
 * digest, loads the instalments of its orders into a hash and walks the lines in file order,
 * updating both MOVFIN and the hash so that later lines see earlier changes. Cash rows are
 * gathered on the way and written at the end, before the single commit.
 */
#include "receivables/retornos/retornocobranca.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/lancamentobaixa.h"
#include "receivables/retornos/aplicacaoretorno.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>
#include <stdexcept>

namespace nvx::receivables {

namespace {

const QString kPadrao = QStringLiteral("SENARC");

// Positions de..ate (1-based) of the line.
QByteArray pos(const QByteArray& l, int de, int ate)
{
    // Both ends count: 33 to 40 becomes mid(32, 8).
    return l.mid(de - 1, ate - de + 1);
}

// Blanks, signs and an empty field fail, which lets the number conversions in the reader go
// without a check of their own.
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
    // A line break at the end of the file leaves an empty piece after the split; kept, it would
    // pass for the last line and the real one would be read as a detail.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    std::vector<LinhaCobranca> lidas;
    // Skips the first and the last line; a file of two lines or fewer never enters the loop and
    // yields an empty result.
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
            // The amounts come in hundredths: "00000000012345" is 123.45.
            r.valor = Currency::fromDouble(double(valor.toLongLong()) / 100);
            r.juros = Currency::fromDouble(double(juros.toLongLong()) / 100);
            r.ocorrencia = pos(l, 87, 88);
        } else if (r.tipo == '3') {
            if (l.size() < 66)
                recusa();
            // A blank-padded order is brought to the eight-digit form of a payment line: 12345
            // with three blanks becomes "00012345".
            const QByteArray ped = pos(l, 30, 37).trimmed().rightJustified(8, '0'), parc = pos(l, 41, 42);
            if (!digitos(ped) || !digitos(parc))
                recusa();
            r.documento = QString::fromLatin1(ped + parc);
            r.situacao = l.at(65);
        } else {
            continue;
        }
        // Holds for both line types, since each builds documento as 8 + 2 digits: "0001234502"
        // gives order 12345 and instalment 2.
        r.nped = r.documento.left(8).toInt();
        r.parcela = r.documento.right(2).toInt();
        lidas.push_back(std::move(r));
    }
    return lidas;
}

QStringList AplicaRetornoCobranca(db::Connection& c, const std::vector<LinhaCobranca>& linhas,
                                  const ContextoCobranca& ctx)
{
    // Asked before the transaction so that a repeated file gets its own message rather than the
    // key error of the insert.
    const QString feito = RetornoJaProcessado(c, ctx.conteudo);
    if (!feito.isEmpty())
        throw std::runtime_error(feito.toStdString());
    db::Transaction t(c);
    // The digest is the key: a second desk running the same file stops here.
    c.exec(QStringLiteral("insert into retbanco (sha256, arquivo, codigo, datahora, linhas, totalpago, usuario) "
                          "values (?,?,?,?,?,0,?)"),
           {DigestoRetorno(ctx.conteudo), ctx.arquivo.left(100), kPadrao, ctx.quando, int(linhas.size()),
            ctx.usuario.left(20)});
    // The customers' instalments of the file's orders that are not cancelled, read by
    // one statement per block of orders; a line takes those of its instalment number
    // or of the single payment "0".
    struct Titulo {
        qint64 nreg = 0;
        QString compl_, baixa, cliforn;
        bool cobranca = false;
    };
    QHash<int, std::vector<Titulo>> doPedido;
    {
        QList<int> npeds;
        // The empty entry marks the order as seen, so ten lines of one order put it in the query
        // once.
        for (const LinhaCobranca& l : linhas)
            if (!doPedido.contains(l.nped)) {
                doPedido.insert(l.nped, {});
                npeds << l.nped;
            }
        constexpr qsizetype bloco = 300;
        for (qsizetype inicio = 0; inicio < npeds.size(); inicio += bloco) {
            const QList<int> parte = npeds.mid(inicio, bloco);
            QVariantList valores;
            for (const int n : parte)
                valores << n;
            db::Query fin(&c);
            QStringList marcas;
            for (qsizetype i = 0; i < parte.size(); ++i)
                marcas << QStringLiteral(":k%1").arg(i);
            // A null BAIXA compared with 'E' would be neither true nor false and lose the row;
            // coalesce keeps it.
            fin.setSql(QStringLiteral("select nped, nreg, compl, baixa, cliforn, cobranca from movfin where tipo='C' and"
                                      " coalesce(baixa,'')<>'E' and nped in (%1)")
                           .arg(marcas.join(QLatin1Char(','))));
            for (qsizetype i = 0; i < valores.size(); ++i)
                fin.setParam(QStringLiteral("k%1").arg(i), valores.at(i));
            for (fin.open(); !fin.eof(); fin.next())
                doPedido[fin[QStringLiteral("NPED")].asInteger()].push_back(
                    {fin[QStringLiteral("NREG")].asLargeInt(), fin[QStringLiteral("COMPL")].asString().trimmed(),
                     fin[QStringLiteral("BAIXA")].asString().trimmed(), fin[QStringLiteral("CLIFORN")].asString().trimmed(),
                     !fin[QStringLiteral("COBRANCA")].isNull() && fin[QStringLiteral("COBRANCA")].asBoolean()});
        }
    }
    QStringList mensagens;
    std::vector<LinhaCaixa> caixas;
    Currency total;
    for (const LinhaCobranca& l : linhas) {
        const QString p1 = QString::number(l.parcela);
        const QString p2 = p1.rightJustified(2, QLatin1Char('0'));
        Titulo titulo;
        int achados = 0;
        for (const Titulo& t : doPedido[l.nped])
            if (t.compl_ == p1 || t.compl_ == p2 || t.compl_ == QLatin1String("0")) {
                titulo = t;
                ++achados;
            }
        // No match and more than one get the same message: with instalments "2" and "0" both
        // present, a payment of instalment 2 is applied to neither.
        if (achados != 1) {
            mensagens << l.documento + u8(" - Título não encontrado");
            continue;
        }
        // What a line changes, later lines of the same instalment see.
        const auto marca = [&](const std::function<void(Titulo&)>& muda) {
            for (Titulo& t : doPedido[l.nped])
                if (t.nreg == titulo.nreg)
                    muda(t);
        };
        if (l.tipo == '3') {
            // Only status '4' puts the instalment in collection; the others change nothing and
            // leave no message.
            if (l.situacao == '4') {
                c.exec(QStringLiteral("update movfin set cobranca=? where nreg=?"), {true, titulo.nreg});
                marca([](Titulo& t) { t.cobranca = true; });
            }
            continue;
        }
        // Reads the mark as earlier lines left it, so a '3' line must come before the '2' line
        // that depends on it.
        if (!titulo.cobranca) {
            mensagens << l.documento + u8(" - Título não está em cobrança");
            continue;
        }
        const QDate dia = l.credito.addDays(1);
        // The where clause tests BAIXA again at the moment of writing. If another desk has written
        // the instalment off since the select, the count is 0 and the line becomes a message
        // instead of a second receipt.
        if (titulo.baixa != QLatin1String("N")
            || c.exec(QStringLiteral("update movfin set vlpgto=?, baixa='S', dtbaixa=?, pgcobranca=?, dtpgto=?, dtbanco=?,"
                                     " conta=?, banco=?, ret=0 where nreg=? and baixa='N'"),
                      {(l.valor + l.juros).toDouble(), l.credito, true, dia, dia, ctx.conta, ctx.banco, titulo.nreg})
                   != 1) {
            mensagens << l.documento + u8(" - Operação não prevista (Verificar): ") + QString::fromLatin1(l.ocorrencia);
            continue;
        }
        marca([](Titulo& t) { t.baixa = QStringLiteral("S"); });
        LinhaCaixa cx;
        cx.fpg = QStringLiteral("BR");
        cx.ndocto = l.documento;
        cx.cliforn = titulo.cliforn;
        cx.caixa = ctx.caixa;
        cx.filial = ctx.filial;
        cx.data = cx.dtvencto = l.credito;
        // With 100.00 paid and 2.00 of interest this gives a "D" row of 2.00 and then a "C" row of
        // 102.00; the total adds the 102.00 alone.
        if (l.juros > Currency()) {
            cx.dc = QStringLiteral("D");
            cx.descricao = u8("Juros/Multa Cobrança Bol ") + l.documento;
            cx.valor = l.juros;
            caixas.push_back(cx);
        }
        cx.dc = QStringLiteral("C");
        cx.descricao = u8("Rec Cobrança Bol ") + l.documento;
        cx.valor = l.valor + l.juros;
        caixas.push_back(cx);
        total += cx.valor;
    }
    GravaCaixas(c, caixas);
    // The row was inserted with 0 because the total is known only after the lines have been
    // applied.
    c.exec(QStringLiteral("update retbanco set totalpago=? where sha256=?"), {total.toDouble(), DigestoRetorno(ctx.conteudo)});
    t.commit();
    return mensagens;
}

QString ArquivoMensagensCobranca(const QString& dirdados, const QString& caminho)
{
    // No separator is put in, so dirdados has to end with its own.
    return dirdados.trimmed() + QStringLiteral("MSG_") + QFileInfo(caminho).fileName().toUpper();
}

} // namespace nvx::receivables
