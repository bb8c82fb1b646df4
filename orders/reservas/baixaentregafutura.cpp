/*
 * Marks the given movcli items as fully settled in one transaction and reports the outcome:
 * settled items are counted, while those missing or already closed are listed in jaBaixados and
 * skipped without stopping the rest.
 */
#include "orders/reservas/baixaentregafutura.h"
#include "core/bib/bib_credito.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace nvx::orders {

ResultadoBaixaEF BaixaEntregaFutura(const QList<qint64>& nregs)
{
    ResultadoBaixaEF r;
    db::Connection& c = core::DM->connection();
    QList<qint64> ordem = nregs;
    std::sort(ordem.begin(), ordem.end());
    // Without this, a repeated number would be settled once and then reported as already settled;
    // the sorted order also makes concurrent runs lock rows in the same sequence.
    ordem.erase(std::unique(ordem.begin(), ordem.end()), ordem.end());
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    db::Transaction t(c);
    for (qint64 nreg : ordem) {
        // Read under the lock: a shipment posted since the listing changes QTBAIXA.
        QSqlQuery& q = c.select(QStringLiteral("select nbook, qtde, qtbaixa, baixa from movcli where nreg = ?%1").arg(trava), {nreg});
        if (!q.next()) {
            q.finish();
            r.jaBaixados << QString::number(nreg);
            continue;
        }
        const QString nbook = q.value(0).toString().trimmed();
        const int qtde = q.value(1).toInt(), qtbaixa = q.value(2).toInt();
        const bool aberto = q.value(3).toString().trimmed().isEmpty();
        q.finish();
        if (!aberto || qtbaixa >= qtde) {
            r.jaBaixados << nbook;
            continue;
        }
        // An untouched item closes in place; a partly settled one, such as 2 of 5, goes through
        // Bib::DesdobraItem instead.
        if (qtbaixa == 0)
            c.exec(QStringLiteral("update movcli set qtbaixa = qtde, baixa = 'B' where nreg = ? and coalesce(baixa, '') = ''"),
                   {nreg});
        else
            Bib::DesdobraItem(QStringLiteral("movcli"), int(nreg), QString(), QStringLiteral("B"), QStringLiteral("J"));
        ++r.baixados;
    }
    t.commit();
    return r;
}

} // namespace nvx::orders
