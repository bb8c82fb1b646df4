#include "platform/db/dberror.h"
#include <QSqlError>

namespace nvx::db {

DbError::DbError(Kind kind, const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), sql_(sql)
{
}

DbError DbError::fromSql(const QSqlError& error, const QString& sql)
{
    const QString text = error.text().trimmed();
    const QString code = error.nativeErrorCode();
    // SQLite reports 2067/1555 (unique/primary key), PostgreSQL 23505.
    const bool unique = code == QLatin1String("23505") || code == QLatin1String("2067")
        || code == QLatin1String("1555") || text.contains(QLatin1String("UNIQUE constraint failed"))
        || text.contains(QLatin1String("duplicate key value"));
    if (unique)
        return DbError(Kind::KeyViolation, QStringLiteral("Key violation. ") + text, sql);
    if (error.type() == QSqlError::ConnectionError)
        return DbError(Kind::Connection, text, sql);
    if (error.type() == QSqlError::StatementError || code == QLatin1String("42601"))
        return DbError(Kind::Syntax, text, sql);
    return DbError(Kind::Other, text, sql);
}

DbError DbError::requiredField(const QString& fieldName)
{
    DbError e(Kind::RequiredField, QStringLiteral("Field '%1' must have a value").arg(fieldName));
    e.field_ = fieldName;
    return e;
}

} // namespace nvx::db
