/*
 * Keeps a query's SQL and its update table in step with a table name and an order: each setter
 * checks its text, stores it and calls rebuild(), and a refused text throws before anything
 * changes.
 */
#include "platform/db/table.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include <QRegularExpression>

namespace nvx::db {

Table::Table(Connection* connection, const QString& tableName) : Query(connection)
{
    if (!tableName.isEmpty())
        setTableName(tableName);
}

void Table::setTableName(const QString& name)
{
    if (!isPlainIdentifier(name))
        throw DbError(DbError::Kind::Other, QStringLiteral("Nome de tabela inválido: '%1'").arg(name));
    table_ = name;
    rebuild();
}

void Table::setOrderBy(const QString& columns)
{
    // Column names cannot be bound as parameters, so the text is held to letters, digits, "_",
    // blanks and commas.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_ ,]*$"));
    if (!allowed.match(columns).hasMatch())
        throw DbError(DbError::Kind::Other, QStringLiteral("Ordem inválida: '%1'").arg(columns));
    orderBy_ = columns;
    rebuild();
}

void Table::rebuild()
{
    QString sql = QStringLiteral("select * from ") + table_;
    if (!orderBy_.trimmed().isEmpty())
        sql += QStringLiteral(" order by ") + orderBy_;
    setSql(sql);
    setUpdateTable(table_);
}

} // namespace nvx::db
