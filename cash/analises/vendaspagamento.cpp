/*
 * Totals the period's order values by payment form in one grouped statement, then works out the
 * shares in memory. The filter supplies the header condition and its values, and the status adds a
 * test on the fiscal number before grouping. The rows are read and added up first; a second pass
 * over them sets the percentages.
 */
#include "cash/analises/vendaspagamento.h"

#include "cash/filtrovendas/somas.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::cash {

namespace {

// The text starts with AND, so it can only follow a condition already written. A null NF counts as
// not invoiced, just like 0.
QString condicaoStatus(StatusVendas status)
{
    switch (status) {
    case StatusVendas::Faturadas: return QStringLiteral(" AND (CTR.NF IS NOT NULL AND CTR.NF > 0)");
    case StatusVendas::NaoFaturadas: return QStringLiteral(" AND (CTR.NF IS NULL OR CTR.NF = 0)");
    case StatusVendas::Todas: break;
    }
    return QString();
}

} // namespace

FragmentoSql ComandoVendasPorPagamento(const CriteriosVendas& criterios, StatusVendas status)
{
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::VdPagamentoLinhas, criterios).ctr();
    w.sql = QStringLiteral("SELECT P.FPG, F.NOME, P.TOTAL FROM (SELECT CTR.FPG, SUM(CTR.VLPED) AS TOTAL"
                                       " FROM CTR WHERE ") +
                        w.sql + condicaoStatus(status) +
                        QStringLiteral(" GROUP BY CTR.FPG) P LEFT JOIN FPG F ON F.CODIGO = P.FPG"
                                       " ORDER BY P.TOTAL DESC, COALESCE(P.FPG, '')");
    return w;
}

VendasPagamento vendasPorPagamento(db::Connection& conn, const CriteriosVendas& criterios, StatusVendas status)
{
    const FragmentoSql comando = ComandoVendasPorPagamento(criterios, status);
    VendasPagamento r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
    while (q.next()) {
        LinhaVendaPagamento l;
        l.fpg = q.value(0).toString().trimmed();
        l.nome = q.value(1).toString().trimmed();
        l.total = Currency::fromDouble(q.value(2).toDouble());
        r.total += l.total;
        r.linhas.push_back(l);
    }
    q.finish();
    // The shares wait for the whole total: lines of 75 and 25 give 75% and 25%, known only once
    // both are read.
    for (auto& l : r.linhas)
        l.percentual = Percentual(l.total, r.total);
    return r;
}

} // namespace nvx::cash
