/*
 * Gives a SQLite connection text handling that ignores case beyond ASCII: the collation NVXCI and
 * replacements for lower, upper and LIKE. installSqliteFunctions registers them on the raw handle
 * behind the Qt driver, so it has to run on a connection before any statement there that names
 * NVXCI. The UTF-16 and UTF-8 forms of the collation must agree on every order.
 * SqliteSchemaVersion stands apart: it keeps one prepared statement to read the schema version
 * repeatedly.
 */
#include "platform/db/sqlitefunctions.h"
#include "platform/db/dberror.h"
#include "platform/db/forwardreader.h"
#include <algorithm>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace nvx::db {

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    // The variant is read as a pointer only if its type name matches, so another driver's handle
    // gives null.
    const QVariant v = db.driver()->handle();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.data()) : nullptr;
}

QString textArg(sqlite3_value* v)
{
    // The text is fetched before its length, because the first call may convert the value to
    // UTF-16. The length is in bytes, two to a unit.
    const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
    const int bytes = sqlite3_value_bytes16(v);
    return p ? QString::fromUtf16(p, bytes / 2) : QString();
}

int collateNoCase(void*, int l1, const void* s1, int l2, const void* s2)
{
    const QStringView a(static_cast<const char16_t*>(s1), l1 / 2);
    const QStringView b(static_cast<const char16_t*>(s2), l2 / 2);
    return a.compare(b, Qt::CaseInsensitive);
}

// The same order on the database's own UTF-8 texts, so that an index seek does not
// convert every key it passes to UTF-16 first. Codes are plain ASCII: compared here
// byte by byte with ASCII case folding, which is what the comparison above does for
// them; a text with any other character goes the general way.
int collateNoCaseUtf8(void*, int l1, const void* s1, int l2, const void* s2)
{
    return compareNoCaseUtf8(QByteArrayView(static_cast<const char*>(s1), l1), QByteArrayView(static_cast<const char*>(s2), l2));
}

} // namespace

int compareNoCaseUtf8(QByteArrayView a, QByteArrayView b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned ca = x[i], cb = y[i];
        // One test covers both bytes. The bytes passed so far were equal, so comparing the whole
        // texts again gives the same order.
        if ((ca | cb) >= 0x80)
            return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive);
        // The unsigned subtraction wraps below 'A', so one comparison checks both ends: 'Z' gives
        // 25, '@' a huge number.
        if (ca - 'A' < 26u)
            ca += 'a' - 'A';
        if (cb - 'A' < 26u)
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

void resultText(sqlite3_context* ctx, const QString& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, since the string may be gone once the caller
    // returns.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toUpper());
}

// LIKE over case-folded texts: "%" any run, "_" one character, optional escape.
bool likeMatch(QStringView pat, QStringView str, QChar esc)
{
    // starP is the pattern position after the last "%", starS where the text after its run begins.
    // "a%bc" on "abbc": "b" matches at 1, "c" fails at 2, so the run grows by one and "bc" matches
    // at 2.
    qsizetype p = 0, s = 0, starP = -1, starS = -1;
    while (s < str.size()) {
        if (p < pat.size()) {
            const QChar pc = pat[p];
            // An escape that ends the pattern has nothing to protect and stands for itself.
            const bool escaped = !esc.isNull() && pc == esc && p + 1 < pat.size();
            if (!escaped && pc == QLatin1Char('%')) {
                starP = ++p;
                starS = s;
                continue;
            }
            const bool any = !escaped && pc == QLatin1Char('_');
            const QChar want = escaped ? pat[p + 1] : pc;
            if (any || want == str[s]) {
                p += escaped ? 2 : 1;
                ++s;
                continue;
            }
        }
        if (starP >= 0) {
            p = starP;
            s = ++starS;
            continue;
        }
        return false;
    }
    // With the text used up, only "%" may remain: "ab%" matches "ab", "ab_" does not.
    while (p < pat.size() && pat[p] == QLatin1Char('%'))
        ++p;
    return p == pat.size();
}

void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // SQLite passes like(pattern, text[, escape]).
    const QString pat = textArg(argv[0]).toCaseFolded();
    const QString str = textArg(argv[1]).toCaseFolded();
    QChar esc;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        // Counted in UTF-16 units, so an empty or NULL escape fails here, and so does a character
        // needing two units.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        // Folded like the pattern, where an escape "X" now reads "x".
        esc = e.at(0).toCaseFolded();
    }
    sqlite3_result_int(ctx, likeMatch(pat, str, esc) ? 1 : 0);
}

} // namespace

void installSqliteFunctions(QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    if (!h)
        throw DbError(DbError::Kind::Connection, QStringLiteral("Banco de dados local indisponível"));
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation(h, "NVXCI", SQLITE_UTF16, nullptr, collateNoCase);
    // The same name once per encoding, so that SQLite can pick the form fitting the database's
    // texts.
    rc |= sqlite3_create_collation(h, "NVXCI", SQLITE_UTF8, nullptr, collateNoCaseUtf8);
    rc |= sqlite3_create_function(h, "lower", 1, flags, nullptr, lowerFn, nullptr, nullptr);
    rc |= sqlite3_create_function(h, "upper", 1, flags, nullptr, upperFn, nullptr, nullptr);
    rc |= sqlite3_create_function(h, "like", 2, flags, nullptr, likeFn, nullptr, nullptr);
    rc |= sqlite3_create_function(h, "like", 3, flags, nullptr, likeFn, nullptr, nullptr);
    rc |= installInsideEngineRead(h);
    // The codes were ORed together: zero still means that all succeeded, but another value no
    // longer tells which call failed.
    if (rc != SQLITE_OK)
        throw DbError(DbError::Kind::Connection, QStringLiteral("Não foi possível preparar o banco de dados local"));
}

} // namespace nvx::db

namespace nvx::db {

SqliteSchemaVersion::~SqliteSchemaVersion()
{
    release();
}

// To be called before the connection closes, as an unfinalized statement keeps it busy. The next
// read prepares a new one.
void SqliteSchemaVersion::release()
{
    if (statement_)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(statement_));
    statement_ = nullptr;
}

// Once prepared, the statement stays with its first connection and `db` is not looked at again
// until release(). A failure gives -1.
int SqliteSchemaVersion::read(const QSqlDatabase& db)
{
    if (!statement_) {
        sqlite3* h = handleOf(db);
        sqlite3_stmt* s = nullptr;
        if (!h || sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &s, nullptr) != SQLITE_OK)
            return -1;
        statement_ = s;
    }
    auto* s = static_cast<sqlite3_stmt*>(statement_);
    const int version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    // Ends the read the step began; otherwise the statement would stay active between calls.
    sqlite3_reset(s);
    return version;
}

} // namespace nvx::db
