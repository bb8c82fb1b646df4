#pragma once
#include <QString>
#include <stdexcept>

class QSqlError;

namespace nvx::db {

// A failure reported by the database or by a dataset. `message()` is the
// Portuguese text a user may read, chosen by `kind()`; the driver's own words
// stay in `detail()` for the support person, never in the message.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection,        // the connection is lost or not open
        KeyViolation,      // a unique or primary key repeated
        RequiredField,     // a column that must have a value is empty
        Constraint,        // a check or a reference of the table refused the row
        Conflict,          // the row was changed or removed by another workstation
        Locked,            // the row is held by another workstation beyond the wait limit
        TransactionFailed, // a statement of the transaction failed: nothing was kept
        SchemaChanged,     // a prepared statement no longer fits the table
        NotEditing,
        FieldNotFound,
        Syntax             // the statement itself failed
    };

    DbError(Kind kind, const QString& message, const QString& sql = QString(), const QString& detail = QString());
    // The error of a statement, with the message of its kind.
    static DbError fromSql(const QSqlError& error, const QString& sql);
    static DbError requiredField(const QString& fieldName);
    // The error of `kind` with its standard message.
    static DbError ofKind(Kind kind, const QString& sql = QString(), const QString& detail = QString());
    // The Portuguese message shown for each kind.
    static QString messageOf(Kind kind);

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString detail() const { return detail_; }
    QString fieldName() const { return field_; }
    // The message followed by the driver's words, for the installation tool and
    // the schema update, whose reader is the support person.
    QString messageWithDetail() const;

private:
    Kind kind_;
    QString message_;
    QString sql_;
    QString detail_;
    QString field_;
};

} // namespace nvx::db
