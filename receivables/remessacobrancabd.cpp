#include "receivables/remessacobrancabd.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/arquivoremessa.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/remessas/remessacobranca.h"

#include <QHash>
#include <stdexcept>

namespace nvx::receivables {

namespace {

const QString kForaDeCobranca = QStringLiteral("(cobranca is null or cobranca=:nao)");

QString pedidos(int pessoa)
{
    return QStringLiteral("from movfin m join cliforn c on c.codigo=m.cliforn and c.tipo='C'"
                          " where m.dtpgto between :d1 and :d2 and m.baixa='N' and (m.cobranca is null or m.cobranca=:nao)"
                          " and c.cgc is not null and trim(c.cgc)<>''")
           + (pessoa == 1 ? QStringLiteral(" and c.fj='F'") : pessoa == 2 ? QStringLiteral(" and c.fj='J'") : QString());
}

QString texto(const db::DataSet& q, const char* campo)
{
    return q[QLatin1String(campo)].asString().trimmed();
}

} // namespace

bool PadraoCobranca(const QString& padrao)
{
    return padrao == QLatin1String("SENARC") || padrao == QLatin1String("GNN");
}

FiltroCobranca FiltraCobranca(db::Connection& c, const QDate& inicio, const QDate& fim, int pessoa, const QDate& t2)
{
    FiltroCobranca f;
    f.inicio = inicio;
    f.fim = fim;
    f.t2 = t2;
    db::Query q(&c);
    q.setSql(QStringLiteral("select m.nped, m.cliforn, count(*) as qt, sum(m.vlpgto) as vl ") + pedidos(pessoa)
             + QStringLiteral(" group by m.nped, m.cliforn order by m.nped, m.cliforn"));
    q.setParam(QStringLiteral("d1"), inicio);
    q.setParam(QStringLiteral("d2"), fim);
    q.setParam(QStringLiteral("nao"), false);
    for (q.open(); !q.eof(); q.next()) {
        f.pedidos.push_back({texto(q, "NPED"), texto(q, "CLIFORN"), q[QStringLiteral("QT")].asInteger(),
                             Currency::fromDouble(q[QStringLiteral("VL")].asFloat())});
        f.qtAtr += f.pedidos.back().qtde;
        f.vlAtr += f.pedidos.back().valor;
    }
    if (f.pedidos.empty())
        return f;
    // The orders' later instalments, overdue after the period and not yet due, at once.
    db::Query d(&c);
    d.setSql(QStringLiteral("select sum(case when dtpgto<:t2 then 1 else 0 end) as qa, sum(case when dtpgto<:t2 then vlpgto"
                            " else 0 end) as va, sum(case when dtpgto>=:t2 then 1 else 0 end) as qn, sum(case when"
                            " dtpgto>=:t2 then vlpgto else 0 end) as vn from movfin where dtbaixa is null and ")
             + kForaDeCobranca + QStringLiteral(" and dtpgto>:d2 and nped in (select m.nped ") + pedidos(pessoa)
             + QStringLiteral(")"));
    d.setParam(QStringLiteral("t2"), t2);
    d.setParam(QStringLiteral("d1"), inicio);
    d.setParam(QStringLiteral("d2"), fim);
    d.setParam(QStringLiteral("nao"), false);
    d.open();
    f.qtAtr2 = d[QStringLiteral("QA")].asInteger();
    f.vlAtr2 = Currency::fromDouble(d[QStringLiteral("VA")].asFloat());
    f.qtNvc = d[QStringLiteral("QN")].asInteger();
    f.vlNvc = Currency::fromDouble(d[QStringLiteral("VN")].asFloat());
    return f;
}

ArquivoCobranca MontaArquivoCobranca(db::Connection& c, const FiltroCobranca& f, const QString& padrao,
                                     const QString& cgcEmpresa, const QString& razaoEmpresa, const QDate& hoje)
{
    const bool gnn = padrao == QLatin1String("GNN");
    ArquivoCobranca a;
    a.linhas << CabecalhoCobranca(cgcEmpresa, razaoEmpresa, hoje);
    db::Query cli(&c);
    cli.setSql(QStringLiteral("select codigo, nome, cgc, inscr, endereco, num, complemento, bairro, cidade, estado, cep,"
                              " telres, filiacao, dtnasc from cliforn where codigo=:c and tipo='C'"));
    db::Query divida(&c);
    divida.setSql(QStringLiteral("select dt_docto, sum(vlpgto) as vl from movfin where nped=:p and dtbaixa is null and"
                                 " dtpgto>=:d1 group by dt_docto order by dt_docto"));
    db::Query parcelas(&c);
    parcelas.setSql(QStringLiteral("select nreg, compl, dtpgto, vlpgto from movfin where nped=:p and dtbaixa is null and ")
                    + kForaDeCobranca + (gnn ? QStringLiteral(" and dtpgto between :d1 and :d2") : QStringLiteral(" and dtpgto>=:d1"))
                    + QStringLiteral(" order by dtpgto, nreg"));
    for (const PedidoCobranca& p : f.pedidos) {
        cli.close();
        cli.setParam(QStringLiteral("c"), p.cliforn);
        cli.open();
        if (cli.eof())
            throw std::runtime_error(u8("Cliente %1 do pedido %2 não encontrado.").arg(p.cliforn, p.nped).toStdString());
        DevedorCobranca dv{texto(cli, "CODIGO"), texto(cli, "NOME"),   texto(cli, "CGC"),    texto(cli, "INSCR"),
                           texto(cli, "ENDERECO"), texto(cli, "NUM"),  texto(cli, "COMPLEMENTO"), texto(cli, "BAIRRO"),
                           texto(cli, "CIDADE"), texto(cli, "ESTADO"), texto(cli, "CEP"),    texto(cli, "TELRES"),
                           texto(cli, "FILIACAO"), cli[QStringLiteral("DTNASC")].asDate()};
        const QString aviso = AvisoTelefoneCobranca(dv);
        if (!aviso.isEmpty() && !a.avisos.contains(aviso))
            a.avisos << aviso;
        a.linhas << DevedorCobrancaRegistro(int(a.linhas.size()) + 1, dv);
        divida.close();
        divida.setParam(QStringLiteral("p"), p.nped.toInt());
        divida.setParam(QStringLiteral("d1"), f.inicio);
        divida.open();
        const int todas = c.scalar(QStringLiteral("select count(*) from movfin where nped=?"), {p.nped.toInt()}).toInt();
        a.linhas << DividaCobranca(int(a.linhas.size()) + 1, p.nped, dv.CGC,
                                   divida.eof() ? QDate() : divida[QStringLiteral("DT_DOCTO")].asDate(), hoje, todas,
                                   divida.eof() ? Currency() : Currency::fromDouble(divida[QStringLiteral("VL")].asFloat()));
        parcelas.close();
        parcelas.setParam(QStringLiteral("p"), p.nped.toInt());
        parcelas.setParam(QStringLiteral("d1"), f.inicio);
        if (gnn)
            parcelas.setParam(QStringLiteral("d2"), f.fim);
        parcelas.setParam(QStringLiteral("nao"), false);
        for (parcelas.open(); !parcelas.eof(); parcelas.next()) {
            a.linhas << ParcelaCobranca(int(a.linhas.size()) + 1, p.nped, texto(parcelas, "COMPL"),
                                        parcelas[QStringLiteral("DTPGTO")].asDate(), parcelas[QStringLiteral("VLPGTO")].asCurrency());
            a.parcelas.push_back(parcelas[QStringLiteral("NREG")].asLargeInt());
        }
    }
    a.linhas << TrailerCobranca(int(a.linhas.size()) + 1, int(f.pedidos.size()),
                                gnn ? f.qtAtr : f.qtAtr + f.qtAtr2 + f.qtNvc);
    ConfereRegistrosCobranca(a.linhas);
    return a;
}

void GravaCobranca(db::Connection& c, ArquivoRemessa& arquivo, const QByteArray& conteudo, const std::vector<qint64>& parcelas)
{
    db::Transaction t(c);
    if (AtualizaEmBlocos(c,
                         QStringLiteral("update movfin set cobranca=? where nreg in (%1) and dtbaixa is null and"
                                        " (cobranca is null or cobranca=?)"),
                         {true}, parcelas, {false})
        != qint64(parcelas.size()))
            throw std::runtime_error(u8("Uma das parcelas foi alterada em outra estação. Filtre novamente.").toStdString());
    arquivo.grava(conteudo);
    arquivo.publicaECommita(t);
}

} // namespace nvx::receivables
