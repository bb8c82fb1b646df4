/*
 * Has the engine add up order values by year and month, then hands the sums to the catalog module,
 * which lays them out as a history.
 */
#include "cash/analises/historicocliente.h"

#include "cash/filtrovendas/filtrovendas.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"

#include <QSqlQuery>

namespace nvx::cash {

catalog::HistoricoVendas LeHistoricoCliente(db::Connection& conn, const QString& cliente, int ano)
{
    CriteriosVendas c;
    // Five whole calendar years: 2024 reads from 1 January 2020 to 31 December 2024.
    c.inicio = QDate(ano - 4, 1, 1);
    c.fim = QDate(ano, 12, 31);
    c.cliente = cliente.trimmed();
    const FiltroVendas filtro(TipoFiltroVendas::HistoricoCliente, c);
    const FragmentoSql w = filtro.ctr();
    const QString a = conn.dialect().yearOf(QStringLiteral("CTR.DTPED"));
    const QString m = conn.dialect().monthOf(QStringLiteral("CTR.DTPED"));
    // One arg call fills all three places together, so a percent sign inside an inserted text is
    // not taken for a placeholder.
    const QString sql = QStringLiteral("SELECT %1, %2, SUM(CTR.VLPED) FROM CTR WHERE %3 GROUP BY %1, %2").arg(a, m, w.sql);
    std::vector<catalog::VendaMes> vendas;
    {
        LeituraVendas leitura(conn);
        QSqlQuery& q = conn.select(sql, w.valoresPara(sql));
        while (q.next())
            vendas.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
        q.finish();
    }
    // The year passed is the one before the first year read: 2019 when `ano` is 2024.
    return catalog::MontaHistoricoVendas(vendas, ano - 5, "###,##0.00");
}

} // namespace nvx::cash
