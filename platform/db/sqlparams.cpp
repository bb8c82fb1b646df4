/*
 * Turns ":name" parameters into "?" placeholders and builds the pieces of SQL text that are
 * composed at run time. parse() makes one pass over the statement, copying it to the output and
 * recording what stands at each "?"; bindOrder() then reads that record to tell which value
 * belongs to which placeholder. The other functions keep no state and work on their own.
 */
#include "platform/db/sqlparams.h"

namespace nvx::db {

static bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

ParsedSql ParsedSql::parse(const QString& sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy a quoted text whole; a doubled quote stays inside it.
            int j = i + 1;
            // An unclosed quote takes j up to n; mid() clamps the length, so the rest is copied
            // and the loop ends.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.text += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? n : end;
            out.text += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                out.text += QLatin1String("::");
                ++i;
                continue;
            }
            if (i + 1 < n && isNameStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isNameChar(sql.at(j)))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1).toUpper();
                out.occurrences << name;
                if (!out.place.contains(name)) {
                    out.place.insert(name, int(out.names.size()));
                    out.names << name;
                }
                out.text += QLatin1Char('?');
                i = j - 1;
                continue;
            }
        }
        // The empty name can only mean a plain "?", as a named parameter has at least its first
        // character.
        if (c == QLatin1Char('?'))
            out.occurrences << QString();
        out.text += c;
    }
    return out;
}

// Plain "?" are numbered after the distinct names: with names A, B and occurrences A, "", B the
// result is 0, 2, 1.
QList<int> ParsedSql::bindOrder() const
{
    QList<int> order;
    int plain = 0;
    for (const QString& o : occurrences) {
        if (o.isEmpty())
            order << int(names.size()) + plain++;
        else
            order << place.value(o, -1);
    }
    return order;
}

bool isPlainIdentifier(const QString& name)
{
    // The empty test must come before at(0). isLetter() accepts accented letters too, so the limit
    // of 127 is what refuses "ção".
    if (name.isEmpty() || name.size() > 128 || !isNameStart(name.at(0)) || name.at(0).unicode() > 127)
        return false;
    for (QChar c : name)
        if (c.unicode() > 127 || !isNameChar(c))
            return false;
    return true;
}

QString placeholders(qsizetype n)
{
    QString s;
    s.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        s += QLatin1Char('?');
    }
    return s;
}

QString arrayLiteral(const QVariantList& values)
{
    QString s;
    s.reserve(2 + 10 * values.size());
    s += QLatin1Char('{');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        const QVariant& v = values.at(i);
        if (v.isNull()) {
            s += QLatin1String("NULL");
            continue;
        }
        // Each non-null value is quoted, so the text NULL stays a text and a comma does not split
        // a value: a"b is written "a\"b".
        s += QLatin1Char('"');
        for (QChar ch : v.toString()) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
                s += QLatin1Char('\\');
            s += ch;
        }
        s += QLatin1Char('"');
    }
    s += QLatin1Char('}');
    return s;
}

} // namespace nvx::db
