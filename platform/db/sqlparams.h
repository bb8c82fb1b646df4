#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace nvx::db {

// A statement text with its ":name" parameters turned into "?" placeholders.
// Quoted texts ('...', "...") and PostgreSQL casts ("::") are left alone.
struct ParsedSql {
    QString text;              // the statement with "?" in place of every parameter
    QStringList occurrences;   // the parameter name at each "?", in order ("" for a plain "?")
    QStringList names;         // distinct names in order of first appearance, upper case
    QHash<QString, int> place; // the index of each name in `names`

    static ParsedSql parse(const QString& sql);
    // Index into `names` of each placeholder (plain "?" count as their own positions).
    QList<int> bindOrder() const;
};

// "?,?,…,?": the placeholders of a list of `n` bound values, as in "in (%1)".
QString placeholders(qsizetype n);

// The values as one PostgreSQL array bound in a single placeholder ("{\"a\",NULL}"),
// for "col = any(cast(? as varchar[]))" or "unnest(cast(? as integer[]))": a statement
// whose text stays the same however many values it takes, so it is prepared and
// planned once. Each value is quoted with its quotes and backslashes escaped; a null
// QVariant is the element NULL.
QString arrayLiteral(const QVariantList& values);

// True for a plain SQL identifier (letters, digits, "_", not starting with a digit),
// the only form a table or column name composed at run time may take.
bool isPlainIdentifier(const QString& name);

} // namespace nvx::db
