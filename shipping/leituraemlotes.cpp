/*
 * Runs one statement for each block of up to 500 keys, binding them as :k0, :k1 and so on; 1200
 * keys take three statements.
 */
#include "shipping/leituraemlotes.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QStringList>

namespace nvx::shipping {

void LeEmLotes(const QString& sql, const QList<QVariant>& chaves, const std::function<void(nvx::db::DataSet&)>& linha)
{
    constexpr int kLote = 500;
    // With no keys nothing runs. An ordering or grouping in `sql` holds within one block, not
    // across blocks.
    for (int i = 0; i < chaves.size(); i += kLote) {
        const int n = std::min<int>(kLote, int(chaves.size()) - i);
        QStringList marcas;
        for (int k = 0; k < n; ++k)
            marcas << QStringLiteral(":k%1").arg(k);
        nvx::db::Query q(&nvx::core::DM->connection());
        q.setSql(sql.arg(marcas.join(QLatin1Char(','))));
        for (int k = 0; k < n; ++k)
            q.setParam(QStringLiteral("k%1").arg(k), chaves[i + k]);
        q.open();
        for (; !q.eof(); q.next())
            linha(q);
    }
}

} // namespace nvx::shipping
