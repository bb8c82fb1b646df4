/*
 * Finds a customer's latest sale with two queries on ctr, the first for the latest dtped among the
 * given operation codes and the second for the largest vlped at exactly that moment.
 */
#include "sales/pedido/ultimavenda.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QDateTime>

namespace nvx::sales {

std::optional<UltimaVenda> UltimaVendaCliente(const QString& cliente, const QStringList& ops)
{
    db::Connection& c = core::DM->connection();
    QVariantList valores{cliente};
    QStringList marcas;
    for (const QString& op : ops) {
        valores << op;
        // One marker per code: three codes give "?,?,?". The customer comes first in valores
        // because its marker comes first in the query.
        marcas << QStringLiteral("?");
    }
    const QDateTime data =
        c.scalar(QStringLiteral("select max(dtped) from ctr where cliforn=? and op in (%1)").arg(marcas.join(QLatin1Char(','))),
                 valores)
            .toDateTime();
    // max over no rows yields null, which converts to an invalid date.
    if (!data.isValid())
        return std::nullopt;
    const double valor =
        c.scalar(QStringLiteral("select max(vlped) from ctr where cliforn=? and dtped=?"), {cliente, data}).toDouble();
    return UltimaVenda{data.date(), valor};
}

} // namespace nvx::sales
