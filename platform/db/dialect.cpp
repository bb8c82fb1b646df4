/*
 * Builds the pieces of SQL that SQLite and PostgreSQL write differently; whatever isSQLite() does
 * not claim gets the PostgreSQL form. Nothing is executed here, only text returned. Expression
 * arguments are pasted in as SQL, so a value must arrive already written as a literal.
 */
#include "platform/db/dialect.h"

namespace nvx::db {

// An invalid date gives an empty string, which dateLiteral would still wrap in its delimiters.
QString Dialect::isoDate(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Dialect::isoDateTime(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Dialect::dateLiteral(const QDate& d) const
{
    return vCharDt() + isoDate(d) + vCharDt();
}

QString Dialect::dateTimeLiteral(const QDateTime& dt) const
{
    return vCharDt() + isoDateTime(dt) + vCharDt();
}

QString Dialect::timeLiteral(const QTime& t) const
{
    return QLatin1Char('\'') + t.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
}

QString Dialect::serverNowQuery() const
{
    // Both forms give local time in whole seconds under one column name, so the reader needs no
    // case per engine.
    return isSQLite() ? QStringLiteral("SELECT datetime('now','localtime') AS DATAHORASERVIDOR")
                      : QStringLiteral("SELECT LOCALTIMESTAMP(0) AS DATAHORASERVIDOR");
}

QString Dialect::currentDate() const
{
    return isSQLite() ? QStringLiteral("date('now','localtime')") : QStringLiteral("CURRENT_DATE");
}

QString Dialect::yearOf(const QString& expr) const
{
    return isSQLite() ? QStringLiteral("CAST(strftime('%Y',%1) AS INTEGER)").arg(expr)
                      : QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(expr);
}

QString Dialect::monthOf(const QString& expr) const
{
    // strftime returns text such as "07"; the cast makes it 7, matching the PostgreSQL result.
    return isSQLite() ? QStringLiteral("CAST(strftime('%m',%1) AS INTEGER)").arg(expr)
                      : QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expr);
}

QString Dialect::dayOf(const QString& expr) const
{
    return isSQLite() ? QStringLiteral("CAST(strftime('%d',%1) AS INTEGER)").arg(expr)
                      : QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expr);
}

QString Dialect::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    // The parentheses keep a sum together: in SQLite || binds tighter than +, so A+1 would
    // otherwise join only the 1 to ' days'.
    return isSQLite() ? QStringLiteral("date(%1, (%2) || ' days')").arg(dateExpr, daysExpr)
                      : QStringLiteral("(CAST(%1 AS DATE) + CAST(%2 AS INTEGER))").arg(dateExpr, daysExpr);
}

QString Dialect::position(const QString& needle, const QString& haystack) const
{
    // Both functions take the searched text first, the reverse of this method's arguments, and
    // answer 0 when nothing is found.
    return isSQLite() ? QStringLiteral("instr(%1,%2)").arg(haystack, needle)
                      : QStringLiteral("strpos(%1,%2)").arg(haystack, needle);
}

QString Dialect::toText(const QString& expr) const
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
}

QString Dialect::caseBlindSortKey(const QString& expr) const
{
    // On SQLite the expression is returned unchanged, so its own collation decides how case sorts.
    return isSQLite() ? expr : QStringLiteral("lower(CAST(%1 AS TEXT))").arg(expr);
}

} // namespace nvx::db
