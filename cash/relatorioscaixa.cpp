/*
 * Builds and opens the queries behind the cash reports: the sales map of a day, the billing total
 * and the daily summary. The map and its operation count share one condition builder and one
 * parameter setter, which must change together. Register and event are optional throughout: an
 * empty string drops the clause and its parameter. The billing total and the summary read payment
 * rows by posting date instead of by the operation's own date.
 */
#include "cash/relatorioscaixa.h"
#include "platform/db/connection.h"

namespace nvx::cash {

// Pasted as it stands after "in" in the SQL, so it has to remain a parenthesised list of quoted
// codes.
const char* const OperacoesMapa = "('2', 'I', 'L', '4', 'N', '0')";

namespace {

// The operations of the day of the branch, of the register and the event when given.
QString operacoesDoDia(const QString& caixa, const QString& cgr)
{
    // The day is a half-open range, so a time in dtped does not matter: for 10 March, 23:59 on the
    // 10th is in and 00:00 on the 11th is out.
    QString w = QStringLiteral(" c.dtped >= :data and c.dtped < :diaseguinte and c.op in ") +
                QLatin1String(OperacoesMapa) + QStringLiteral(" and c.filial = :filial");
    if (!caixa.isEmpty())
        w += QStringLiteral(" and c.caixa = :caixa");
    if (!cgr.isEmpty())
        w += QStringLiteral(" and c.cgr = :cgr");
    return w;
}

// Sets a parameter under the same test that added its clause in operacoesDoDia, so that the text
// and the values stay in step.
void defineDia(db::Query& q, const QString& filial, const QDate& data, const QString& caixa, const QString& cgr)
{
    q.setParam(QStringLiteral("filial"), filial);
    q.setParam(QStringLiteral("data"), data);
    q.setParam(QStringLiteral("diaseguinte"), data.addDays(1));
    if (!caixa.isEmpty())
        q.setParam(QStringLiteral("caixa"), caixa);
    if (!cgr.isEmpty())
        q.setParam(QStringLiteral("cgr"), cgr);
}

} // namespace

// The connection is kept by reference for the count query and must outlive this object.
MapaVendas::MapaVendas(db::Connection& conexao) : QryMapaVendas(&conexao), conexao_(conexao) {}

void MapaVendas::Abre(const QString& filial, const QDate& data, const QString& caixa, const QString& cgr)
{
    // The inner joins drop an operation without a customer of type 'C' or without a payment row,
    // though the count below still includes it. An operation paid in two forms gives two rows.
    const QString selecao =
        QStringLiteral("select f.nped, f.fpg, f.tpnf, f.ndocto, f.nrobanco, f.nf, f.vlpgto, f.dtvencto, c.vlped, "
                       "c.dtped, c.op, cf.codigo, cf.nome, p.nome as nomefpg "
                       "from ctr c join cliforn cf on cf.codigo = c.cliforn and cf.tipo = 'C' "
                       "join movfin f on f.nped = c.nped join fpg p on p.codigo = f.fpg "
                       "where f.baixa <> 'E' and") +
        operacoesDoDia(caixa, cgr);
    // Counter operations and web-shop orders; the two never share a row, so nothing is
    // lost by keeping them all.
    QryMapaVendas.close();
    // "order by 1" sorts the whole union by its first column, nped, which keeps the payment rows
    // of one operation together.
    QryMapaVendas.setSql(selecao + QStringLiteral(" and c.nsite is null union all ") + selecao +
                         QStringLiteral(" and c.nsite > 0 order by 1"));
    defineDia(QryMapaVendas, filial, data, caixa, cgr);
    QryMapaVendas.open();

    // Counted on ctr alone, because counting the map's rows would count an operation once per
    // payment.
    db::Query ctr(&conexao_);
    ctr.setSql(QStringLiteral("select count(*) as qtde from ctr c where c.bx is null and") + operacoesDoDia(caixa, cgr));
    defineDia(ctr, filial, data, caixa, cgr);
    ctr.open();
    QtdeOperacoes = ctr[QStringLiteral("QTDE")].asInteger();
}

Currency Faturamento(db::Connection& conexao, const QString& filial, const QDate& data, const QString& caixa,
                     const QString& cgr)
{
    // A null date leaves out the date clause and sums the branch's payments of every day.
    QString sql = QStringLiteral("select sum(f.vlpgto) as fat from ctr c join movfin f on f.nped = c.nped "
                                 "where f.dc = 'C' and f.baixa <> 'E' and f.filial = :filial");
    if (!data.isNull())
        sql += QStringLiteral(" and f.dtlcto = :data");
    if (!caixa.isEmpty())
        sql += QStringLiteral(" and c.caixa = :caixa");
    if (!cgr.isEmpty())
        sql += QStringLiteral(" and c.cgr = :cgr");
    db::Query q(&conexao);
    q.setSql(sql);
    q.setParam(QStringLiteral("filial"), filial);
    if (!data.isNull())
        q.setParam(QStringLiteral("data"), data);
    if (!caixa.isEmpty())
        q.setParam(QStringLiteral("caixa"), caixa);
    if (!cgr.isEmpty())
        q.setParam(QStringLiteral("cgr"), cgr);
    q.open();
    return Currency::fromDouble(q[QStringLiteral("FAT")].asFloat());
}

void AbreResumoDiario(db::Query& q, const QString& filial, const QDate& inicio, const QDate& fim)
{
    q.close();
    // Both ends of the period are included. The last condition concerns negative rows: a 'CL' row
    // of -20 is left out, while an 'R$' row of -20 still lowers its day.
    q.setSql(QStringLiteral("select dtlcto, sum(vlpgto) as valor from movfin "
                            "where filial = :filial and dtlcto >= :inicio and dtlcto <= :fim and dc = 'C' "
                            "and baixa <> 'E' and fpg not in ('BR', 'RR', 'DC') and (vlpgto > 0 or fpg <> 'CL') "
                            "group by dtlcto order by dtlcto"));
    q.setParam(QStringLiteral("filial"), filial);
    q.setParam(QStringLiteral("inicio"), inicio);
    q.setParam(QStringLiteral("fim"), fim);
    q.open();
}

} // namespace nvx::cash
