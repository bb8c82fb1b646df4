#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

namespace nvx::db {

// A failure reported by the database or by a dataset. The text keeps the words
// that the application-wide handler rewrites into Portuguese ("must have",
// "Key violation", ...); `kind` says the same without parsing text.
class DbError : public std::runtime_error {
public:
    enum class Kind { Other, Connection, KeyViolation, RequiredField, NotEditing, FieldNotFound, Syntax };

    DbError(Kind kind, const QString& message, const QString& sql = QString());
    static DbError fromSql(const QSqlError& error, const QString& sql);
    static DbError requiredField(const QString& fieldName);

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString fieldName() const { return field_; }

private:
    Kind kind_;
    QString message_;
    QString sql_;
    QString field_;
};

} // namespace nvx::db
