/*
 * Runs one scalar query per call and caches nothing; the table name goes into the SQL text, and
 * only the code is bound.
 */
#include "catalog/nomecodigo.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"

namespace nvx::catalog {

QString NomeDoCodigo(const char* tabela, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    const QVariant v = core::DM->connection().scalar(
        QStringLiteral("select nome from %1 where codigo=?").arg(QLatin1String(tabela)), {codigo});
    return db::Field::isBlank(v) ? QString() : v.toString();
}

} // namespace nvx::catalog
