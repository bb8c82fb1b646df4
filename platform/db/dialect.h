#pragma once
#include "platform/db/backend.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace nvx::db {

// What differs between the two engines in the SQL the program writes itself.
// Both take "'" around ISO dates ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss") and the
// words true/false, so most statements are written once; the rest asks here.
class Dialect {
public:
    explicit Dialect(Backend backend = Backend::SQLite) : backend_(backend) {}

    Backend backend() const { return backend_; }
    bool isSQLite() const { return backend_ == Backend::SQLite; }
    bool isPostgres() const { return backend_ == Backend::PostgreSQL; }

    // The date delimiter and the boolean literals of the program's statements.
    QString vCharDt() const { return QStringLiteral("'"); }
    QString vTrue() const { return QStringLiteral("true"); }
    QString vFalse() const { return QStringLiteral("false"); }
    QString boolLiteral(bool b) const { return b ? vTrue() : vFalse(); }

    QString dateLiteral(const QDate& d) const;          // '2024-03-05'
    QString dateTimeLiteral(const QDateTime& dt) const; // '2024-03-05 14:30:00'
    QString timeLiteral(const QTime& t) const;          // '14:30:00'

    // The server clock as one row with the column DATAHORASERVIDOR.
    QString serverNowQuery() const;

    // Functions whose names or forms differ.
    QString currentDate() const;
    QString yearOf(const QString& expr) const;
    QString monthOf(const QString& expr) const;
    QString dayOf(const QString& expr) const;
    QString addDays(const QString& dateExpr, const QString& daysExpr) const;
    QString position(const QString& needle, const QString& haystack) const;
    QString toText(const QString& expr) const;
    // A sort key for a case-blind text column that orders rows exactly as the column
    // does. PostgreSQL compares citext by folding both sides at every comparison; a
    // sort of many rows is much cheaper on the text folded once per row. SQLite's
    // case-blind collation is already cheap, so the column is its own key.
    QString caseBlindSortKey(const QString& expr) const;

    // Date and date-time values as both engines store and compare them.
    static QString isoDate(const QDate& d);
    static QString isoDateTime(const QDateTime& dt);

private:
    Backend backend_;
};

} // namespace nvx::db
