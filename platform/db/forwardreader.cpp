/*
 * Runs a select straight on the engine's C interface (sqlite3 or libpq) and hands its rows one at
 * a time to a callback, without gathering them in memory. A cursor prepares and binds, or sends,
 * the statement on the caller's thread; its run() then shows each row through one ForwardRow,
 * whose typed reads convert from the engine's own buffer. The batched read runs the cursor on a
 * second thread and passes batch numbers back and forth under a mutex. The last part reads inside
 * SQLite: an aggregate function gets the columns as arguments and finds its callback through a
 * thread-local pointer.
 */
#include "platform/db/forwardreader.h"
#include "platform/base/currency.h"
#include "platform/db/backend.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"
#include "platform/db/field.h"
#include "platform/db/sqlparams.h"
#include <QSqlError>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace nvx::db {

// Points a row at the statement or result it reads and at the columns' description.
struct ForwardRowAccess {
    // The row keeps pointers, not copies: what is passed here must outlive it. The cursors pass
    // their own members.
    static void describe(ForwardRow& r, const std::vector<ForwardType>& types, const std::vector<bool>& dynamic,
                         const QStringList& names)
    {
        r.types_ = &types;
        r.dynamic_ = &dynamic;
        r.names_ = &names;
    }
    // The row's reads test stmt_ to choose the engine: set, they ask SQLite; null, they look into
    // the PostgreSQL result.
    static void onStatement(ForwardRow& r, sqlite3_stmt* s) { r.stmt_ = s; }
    static void onResult(ForwardRow& r, PGresult* res) { r.result_ = res; }
};

namespace {

const QString kNoRows = QStringLiteral("O comando não devolve linhas.");

// PostgreSQL's type codes (pg_type.oid) of the columns read as other than text.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700
};

// A "YYYY-MM-DD" at the start of `b`, read by position; invalid otherwise.
QDate isoDateOf(QByteArrayView b)
{
    // The size is tested first so that the fixed positions exist. Bytes after the tenth are not
    // looked at, so a date followed by a time passes too.
    if (b.size() < 10 || b[4] != '-' || b[7] != '-')
        return QDate();
    int parts[3] = {0, 0, 0};
    // Start and length of the year, month and day: "2024-03-15" gives 2024, 3 and 15. A month 13
    // passes the loop and comes out as an invalid QDate.
    const int at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
    for (int p = 0; p < 3; ++p) {
        for (int i = at[p][0]; i < at[p][0] + at[p][1]; ++i) {
            const char ch = b[i];
            if (ch < '0' || ch > '9')
                return QDate();
            parts[p] = parts[p] * 10 + (ch - '0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

// Reads the whole of `b` as a number, leading blanks allowed. A trailing character or an overflow
// gives false ("12a", "12 "), and the callers then fall back on Field's conversions.
template <typename T>
bool parsed(QByteArrayView b, T& out)
{
    const char* first = b.data();
    const char* last = first + b.size();
    while (first < last && *first == ' ')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

// The kind of a SQLite column by its declared type, as the schema writes them
// ("VARCHAR(6)", "NUMERIC(19,4)", "DATETIME"...); false for none (an expression).
bool declaredKind(const char* declared, ForwardType& kind)
{
    if (!declared || !*declared)
        return false;
    const QByteArray d = QByteArray(declared).trimmed().toUpper();
    // Matches the bare name or the name followed by a size: "TIMESTAMP(6)" is a TIMESTAMP, while
    // "DATETIME" is not taken for a DATE.
    const auto is = [&](const char* name) { return d == name || (d.startsWith(name) && d.size() > qsizetype(qstrlen(name)) && d[qstrlen(name)] == '('); };
    // The order counts: whole names come before the loose searches, and the money form of NUMERIC
    // before the general one, which would make it a Float. A declared type that matches nothing is
    // read as Text.
    if (is("DATE"))
        kind = ForwardType::Date;
    else if (is("DATETIME") || is("TIMESTAMP"))
        kind = ForwardType::DateTime;
    else if (is("TIME"))
        kind = ForwardType::Time;
    else if (is("BOOLEAN") || is("BOOL"))
        kind = ForwardType::Boolean;
    else if (d == "NUMERIC(19,4)" || d == "NUMERIC(19, 4)")
        kind = ForwardType::Money;
    else if (d.contains("INT"))
        kind = ForwardType::Integer;
    else if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        kind = ForwardType::Text;
    else if (d.contains("BLOB"))
        kind = ForwardType::Blob;
    else if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.startsWith("NUMERIC") || d.startsWith("DECIMAL"))
        kind = ForwardType::Float;
    else
        kind = ForwardType::Text;
    return true;
}

// For numeric(19,4) the modifier is ((19 << 16) | 4) + 4 = 1245192; less 4, its low 16 bits are 4,
// hence Money. A numeric without precision has -1 as modifier and is a Float.
ForwardType postgresKind(Oid type, int modifier)
{
    switch (type) {
    case kBool: return ForwardType::Boolean;
    case kBytea: return ForwardType::Blob;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return ForwardType::Integer;
    case kFloat4:
    case kFloat8: return ForwardType::Float;
    // numeric(p, s) keeps ((p << 16) | s) + 4 as its modifier: four decimals are money.
    case kNumeric: return modifier >= 4 && ((modifier - 4) & 0xffff) == 4 ? ForwardType::Money : ForwardType::Float;
    case kDate: return ForwardType::Date;
    case kTimestamp:
    case kTimestampTz: return ForwardType::DateTime;
    case kTime:
    case kTimeTz: return ForwardType::Time;
    default: return ForwardType::Text;
    }
}

// A value is bound as null as the Qt drivers bind it: no value, or a null text,
// bytes, date, date and time or time.
bool boundNull(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // The variant itself does not count as null when it holds a null QString or an invalid date,
    // so the content is asked. An empty text that is not null stays an empty text.
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime*>(v.constData())->isValid();
    default: return false;
    }
}

// Bool is left out on purpose: PostgreSQL gets it as a boolean of its own, and bindSqlite names it
// beside this test.
bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// The fewest digits that read back as the same double: 0.1 is written "0.1", without the tail of
// its binary form.
QString shortest(double d)
{
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// -- SQLite ---------------------------------------------------------------------

DbError sqliteFailure(Connection& c, sqlite3* db, const QString& sql)
{
    // Message and code belong to the handle's latest call, so they must be read before any other
    // call is made on it.
    return c.failure(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                               QString::number(sqlite3_extended_errcode(db))),
                     sql);
}

void bindSqlite(Connection& c, sqlite3* db, sqlite3_stmt* s, int place, const QVariant& given, const QString& sql)
{
    // The tests below look at the value after the connection's conversion, not at the one given.
    // `place` counts from 1, as sqlite3 does.
    const QVariant v = c.toDb(given);
    int rc = SQLITE_OK;
    if (boundNull(v)) {
        rc = sqlite3_bind_null(s, place);
    } else if (isWholeNumber(v) || v.typeId() == QMetaType::Bool) {
        rc = sqlite3_bind_int64(s, place, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        rc = sqlite3_bind_double(s, place, v.toDouble());
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy: `b` dies with this block, long before
        // the statement is stepped. The text below needs the same.
        rc = sqlite3_bind_blob64(s, place, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray t = v.toString().toUtf8();
        rc = sqlite3_bind_text64(s, place, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        throw sqliteFailure(c, db, sql);
}

// An engine's failure met while the rows are stepped, kept as the engine gave it:
// the connection makes it a DbError on the caller's thread.
struct EngineFailure {
    QSqlError error;
};

// A select prepared, bound and started on the caller's thread, whose rows run()
// then hands out, on that thread or on one other at a time: stepping touches only
// the engine's own handle, never the connection nor Qt's driver. Let go (and, on
// PostgreSQL, the rest of its result read and dropped) on the caller's thread.
class Cursor {
public:
    // Virtual because the cursors are held and dropped through this base, and their destructors
    // release the statement or free the connection for its next one.
    virtual ~Cursor() = default;
    // Each row in turn; throws EngineFailure, DbError or what `row` throws.
    virtual int run(const std::function<void(const ForwardRow&)>& row) = 0;
};

// Holds one prepared statement on a handle that stays the connection's. Names and kinds of the
// columns are settled in the constructor, so run() has only to step.
class SqliteCursor final : public Cursor {
public:
    SqliteCursor(Connection& c, const ParsedSql& parsed, const QList<int>& order, const QVariantList& params,
                 const QString& sql)
        : db_(sqliteHandle(c))
    {
        const QByteArray text = parsed.text.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
            throw sqliteFailure(c, db_, sql);
        // An empty text prepares to a null statement, and a plain UPDATE has no columns. Both are
        // refused here, before the first step, so nothing has been run.
        if (!stmt_ || sqlite3_column_count(stmt_) == 0)
            throw DbError(DbError::Kind::Other, kNoRows, sql);
        // `order` gives, for each placeholder, the index of its value in `params`: with {0, 1, 0}
        // the first value goes to places 1 and 3. If SQLite counts other placeholders than
        // ParsedSql did, binding by position would misplace the values.
        if (sqlite3_bind_parameter_count(stmt_) != order.size())
            throw DbError(DbError::Kind::Other, QStringLiteral("Parâmetros do comando não conferem."), sql);
        for (int i = 0; i < order.size(); ++i) {
            const int src = order.at(i);
            // An index beyond the given values is bound as null.
            bindSqlite(c, db_, stmt_, i + 1, src < params.size() ? params.at(src) : QVariant(), sql);
        }
        const int columns = sqlite3_column_count(stmt_);
        types_.assign(size_t(columns), ForwardType::Text);
        dynamic_.assign(size_t(columns), false);
        for (int i = 0; i < columns; ++i) {
            names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
            // A column without a declared type is marked dynamic: its kind is then asked of each
            // value, by storedType, and may change from row to row.
            dynamic_[size_t(i)] = !declaredKind(sqlite3_column_decltype(stmt_, i), types_[size_t(i)]);
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }

    int run(const std::function<void(const ForwardRow&)>& row) override
    {
        // One object serves the whole read and each step moves it on, so a view taken from it must
        // not be kept past the callback.
        ForwardRow r;
        ForwardRowAccess::describe(r, types_, dynamic_, names_);
        ForwardRowAccess::onStatement(r, stmt_);
        int n = 0;
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            row(r);
            ++n;
        }
        // The loop stops on anything that is not a row; without this test a read broken halfway
        // would pass for a shorter one.
        if (rc != SQLITE_DONE)
            throw EngineFailure{QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db_)), QSqlError::StatementError,
                                          QString::number(sqlite3_extended_errcode(db_)))};
        return n;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<ForwardType> types_;
    std::vector<bool> dynamic_;
    QStringList names_;
};

// -- PostgreSQL -----------------------------------------------------------------

// The text with each "?" placeholder (outside quotes and comments, as ParsedSql
// reads them) numbered "$1", "$2"... as the server's protocol takes them.
QByteArray numberedPlaceholders(const QString& text, int expected, const QString& sql)
{
    // For example, "a = ? and b = '?' and c = ?" becomes "a = $1 and b = '?' and c = $2".
    QString out;
    out.reserve(text.size() + 2 * expected);
    int k = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            qsizetype j = i + 1;
            // A doubled quote inside a text ('it''s') is read as two quoted stretches side by
            // side, which copies the same characters.
            while (j < n && text.at(j) != ch)
                ++j;
            // When the quote is never closed, j stops at n, and the min keeps the copy within the
            // text.
            out += QStringView(text).mid(i, std::min(j, n - 1) - i + 1);
            i = j;
        } else if (ch == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            out += QStringView(text).mid(i, end - i);
            // One short of the line's end, so that the loop's increment lands on the newline,
            // copied as an ordinary character.
            i = end - 1;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++k);
        } else {
            out += ch;
        }
    }
    if (k != expected)
        throw DbError(DbError::Kind::Other, QStringLiteral("Parâmetros do comando não conferem."), sql);
    return out.toUtf8();
}

// Without a result the failure is that of the send, and the message comes from the connection,
// with no state code. A lost connection is told apart by its status, whatever the message says.
QSqlError postgresError(PGconn* pg, const PGresult* r)
{
    const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QSqlError::ErrorType type = PQstatus(pg) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError;
    return QSqlError(QString(), message, type, state ? QString::fromLatin1(state) : QString());
}

// Every result still due on the connection read and dropped.
void discardResults(PGconn* pg)
{
    // PQgetResult blocks until the server answers and gives null once the command is over; until
    // that null the connection takes no other statement.
    while (PGresult* r = PQgetResult(pg))
        PQclear(r);
}

// The statement is sent in the constructor and its rows are fetched by run(). Unlike on SQLite,
// names and kinds are known only with the first row, so a select without rows leaves them empty.
class PostgresCursor final : public Cursor {
public:
    PostgresCursor(Connection& c, const ParsedSql& parsed, const QList<int>& order, const QVariantList& params,
                   const QString& sql)
        : pg_(postgresHandle(c)), sql_(sql)
    {
        const QByteArray text = numberedPlaceholders(parsed.text, int(order.size()), sql);
        const int count = int(order.size());
        // Owns the bytes that `pointers` refers to. It gets its full size here and is not resized,
        // so the pointers hold until the send.
        std::vector<QByteArray> values(static_cast<size_t>(count));
        std::vector<const char*> pointers(size_t(count), nullptr);
        std::vector<int> lengths(size_t(count), 0), formats(size_t(count), 0);
        // A type of 0 leaves the server to infer it, a format of 0 is text and 1 is binary. A null
        // value keeps these defaults and its null pointer.
        std::vector<Oid> types(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            const int src = order.at(i);
            const QVariant v = c.toDb(src < params.size() ? params.at(src) : QVariant());
            if (boundNull(v))
                continue;
            QByteArray& b = values[size_t(i)];
            // The types of the values Qt's driver writes as literals: whole numbers as
            // integers, other numbers as numerics, booleans; a text (and a date, written
            // as one) takes the type its place in the statement asks.
            if (v.typeId() == QMetaType::Bool) {
                b = v.toBool() ? "t" : "f";
                types[size_t(i)] = kBool;
            } else if (isWholeNumber(v)) {
                const qint64 x = v.toLongLong();
                b = QByteArray::number(x);
                // 5 goes as int4 and 3000000000 as int8, the types the server itself gives to such
                // literals.
                types[size_t(i)] = x >= INT32_MIN && x <= INT32_MAX ? kInt4 : kInt8;
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                const double d = v.toDouble();
                b = std::isfinite(d) ? shortest(d).toLatin1() : QByteArray(std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity");
                types[size_t(i)] = std::isfinite(d) ? kNumeric : kFloat8;
            } else if (v.typeId() == QMetaType::QByteArray) {
                b = v.toByteArray();
                // In binary format the bytes go as they are, zeros included, with no escaping;
                // this is the case where the server relies on the length.
                formats[size_t(i)] = 1;
                types[size_t(i)] = kBytea;
            } else {
                b = v.toString().toUtf8();
            }
            pointers[size_t(i)] = b.constData();
            lengths[size_t(i)] = int(b.size());
        }
        // A forward-only statement of the driver left unread holds the connection: its
        // rest is dropped, as the driver itself does before its next statement.
        if (PQtransactionStatus(pg_) == PQTRANS_ACTIVE)
            discardResults(pg_);
        // The closing 0 asks for the results as text, the form ForwardRow's reads parse: "t" for a
        // boolean, escaped bytes for a bytea.
        if (!PQsendQueryParams(pg_, text.constData(), count, types.data(), pointers.data(), lengths.data(), formats.data(), 0)) {
            // Built before the results are dropped, because the message lives on the connection
            // and later calls may replace it.
            const DbError e = c.failure(postgresError(pg_, nullptr), sql);
            discardResults(pg_);
            throw e;
        }
        // Has to come after the send and before the first PQgetResult. It makes libpq give one
        // result per row, where it would otherwise hold the whole select in memory.
        PQsetSingleRowMode(pg_);
    }
    // Whatever way the read ends, the rest of the result is read and dropped, so that
    // the connection takes its next statement.
    ~PostgresCursor() override
    {
        // Not null only when run() was left by an exception with a result in hand; PQclear accepts
        // null.
        PQclear(current_);
        discardResults(pg_);
    }

    int run(const std::function<void(const ForwardRow&)>& row) override
    {
        ForwardRow r;
        bool described = false, select = false, ended = false;
        int n = 0;
        // Each result after the first must describe the same columns: one that does not
        // belongs to another statement run on the connection meanwhile.
        const EngineFailure taken{QSqlError(QString(), QStringLiteral("the rows were taken by another statement on the connection"),
                                            QSqlError::StatementError)};
        // Each column's type, place in its table and name as the server sends it (its
        // bytes, compared as bytes: a name beyond ASCII is the same name on every row).
        struct Column {
            Oid type;
            int place;
            QByteArray name;
        };
        std::vector<Column> shape;
        const auto sameShape = [&](const PGresult* res) {
            if (PQnfields(res) != int(shape.size()))
                return false;
            for (int i = 0; i < int(shape.size()); ++i) {
                const Column& k = shape[size_t(i)];
                if (PQftype(res, i) != k.type || PQftablecol(res, i) != k.place || qstrcmp(PQfname(res, i), k.name.constData()) != 0)
                    return false;
            }
            return true;
        };
        // The result is kept in the member, not in a local, so that the destructor frees it if
        // `row` or a check below throws.
        while ((current_ = PQgetResult(pg_))) {
            PGresult* res = current_;
            const ExecStatusType status = PQresultStatus(res);
            // Comes before the row is handed over, so that a row of other columns does not reach
            // the caller. The closing result has no rows but describes its columns, and is
            // compared too.
            if (described && (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && !sameShape(res))
                throw taken;
            if (status == PGRES_SINGLE_TUPLE) {
                if (!described) {
                    const int columns = PQnfields(res);
                    for (int i = 0; i < columns; ++i) {
                        names_ << QString::fromUtf8(PQfname(res, i));
                        kinds_.push_back(postgresKind(PQftype(res, i), PQfmod(res, i)));
                        shape.push_back(Column{PQftype(res, i), PQftablecol(res, i), QByteArray(PQfname(res, i))});
                    }
                    ForwardRowAccess::describe(r, kinds_, dynamic_, names_);
                    described = true;
                }
                ForwardRowAccess::onResult(r, res);
                row(r);
                ++n;
                select = true;
            } else if (status == PGRES_TUPLES_OK) {
                // In single-row mode a select closes with an empty result of this status. One
                // without rows brings nothing else, and run() returns 0.
                select = ended = true;
            } else if (status == PGRES_COMMAND_OK) {
                if (described)
                    throw taken;
                ended = true;
            } else {
                throw EngineFailure{postgresError(pg_, res)};
            }
            PQclear(res);
            current_ = nullptr;
        }
        // The rows stop with a closing result; without it another statement run on the
        // connection meanwhile took the rest of them.
        if (!ended)
            throw taken;
        // A command that ended well but gave no columns gets here through PGRES_COMMAND_OK. On
        // PostgreSQL this is known from the command's outcome, so after it has run.
        if (!select)
            throw DbError(DbError::Kind::Other, kNoRows, sql_);
        return n;
    }

private:
    PGconn* pg_;
    PGresult* current_ = nullptr;
    QString sql_;
    std::vector<ForwardType> kinds_;
    // Stays empty: ForwardRow looks into it only when it reads a SQLite statement.
    const std::vector<bool> dynamic_;
    QStringList names_;
};

// The select opened on the caller's thread: prepared and bound on SQLite, sent on
// PostgreSQL. Throws DbError.
std::unique_ptr<Cursor> openCursor(Connection& c, const QString& sql, const QVariantList& params)
{
    if (!c.isOpen())
        throw DbError::ofKind(DbError::Kind::Connection, sql);
    const ParsedSql parsed = ParsedSql::parse(sql);
    const QList<int> order = parsed.bindOrder();
    if (c.backend() == Backend::Odbc)
        throw DbError(DbError::Kind::Other, QStringLiteral("Leitura direta não disponível nesta conexão."), sql);
    if (c.backend() == Backend::SQLite)
        return std::make_unique<SqliteCursor>(c, parsed, order, params, sql);
    return std::make_unique<PostgresCursor>(c, parsed, order, params, sql);
}

} // namespace

// -- The row ----------------------------------------------------------------------

ForwardType ForwardRow::storedType(int c) const
{
    // The kind of this one value, whatever the other rows hold. A null falls under Text, so it has
    // to be tested apart.
    switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_INTEGER: return ForwardType::Integer;
    case SQLITE_FLOAT: return ForwardType::Float;
    case SQLITE_BLOB: return ForwardType::Blob;
    default: return ForwardType::Text;
    }
}

ForwardType ForwardRow::type(int c) const
{
    // On SQLite the declared kind does not bind what is stored, since a DATE column may hold a
    // number. The reads below therefore look at the storage as well.
    return stmt_ && (*dynamic_)[size_t(c)] ? storedType(c) : (*types_)[size_t(c)];
}

bool ForwardRow::isNull(int c) const
{
    // The row is number 0 because in single-row mode each result holds just one.
    return stmt_ ? sqlite3_column_type(stmt_, c) == SQLITE_NULL : PQgetisnull(result_, 0, c) != 0;
}

QByteArrayView ForwardRow::bytes(int c) const
{
    if (stmt_) {
        // The text is asked before its length: the call may convert the value, and
        // sqlite3_column_bytes then counts the converted form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, c)) : QByteArrayView();
    }
    return QByteArrayView(PQgetvalue(result_, 0, c), PQgetlength(result_, 0, c));
}

int ForwardRow::textLength(int c) const
{
    // One unit a character, two for one beyond the basic plane (a four-byte
    // sequence); continuation bytes add none.
    int n = 0;
    // Gives the length the QString would have, without building it: the two bytes C3 A9 add 1, the
    // four bytes F0 9F 98 80 add 1 + 1 = 2.
    for (const char ch : bytes(c)) {
        const auto b = static_cast<unsigned char>(ch);
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

qint64 ForwardRow::integer(int c) const
{
    if (isNull(c))
        return 0;
    if (stmt_) {
        switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, c);
        // Rounds to the nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        case SQLITE_FLOAT: return qint64(std::llround(sqlite3_column_double(stmt_, c)));
        default: return Field::toInt(text(c));
        }
    }
    switch (type(c)) {
    case ForwardType::Integer:
        if (qint64 x = 0; parsed(bytes(c), x))
            return x;
        break;
    case ForwardType::Float:
    case ForwardType::Money: return qint64(std::llround(number(c)));
    case ForwardType::Boolean: return boolean(c) ? 1 : 0;
    default: break;
    }
    return Field::toInt(text(c));
}

double ForwardRow::number(int c) const
{
    if (isNull(c))
        return 0;
    const ForwardType t = type(c);
    double d = 0;
    if (stmt_ && sqlite3_column_type(stmt_, c) != SQLITE_TEXT)
        d = sqlite3_column_double(stmt_, c);
    else if (t == ForwardType::Text || !parsed(bytes(c), d))
        d = Field::toDouble(text(c));
    return t == ForwardType::Money ? roundMoney(d) : d;
}

bool ForwardRow::boolean(int c) const
{
    if (isNull(c))
        return false;
    if (stmt_) {
        if (sqlite3_column_type(stmt_, c) == SQLITE_INTEGER)
            return sqlite3_column_int64(stmt_, c) != 0;
        return Field::toBool(text(c));
    }
    if (type(c) == ForwardType::Boolean)
        return bytes(c) == "t";
    return Field::toBool(text(c));
}

QDate ForwardRow::date(int c) const
{
    if (isNull(c))
        return QDate();
    const QByteArrayView b = bytes(c);
    // The quick way, for "2024-03-15" alone or followed by a blank or a T. Other shapes, and dates
    // that do not exist, are left to Field::toDate.
    if (b.size() == 10 || (b.size() > 10 && (b[10] == ' ' || b[10] == 'T')))
        if (const QDate d = isoDateOf(b); d.isValid())
            return d;
    return Field::toDate(text(c));
}

QDateTime ForwardRow::dateTime(int c) const
{
    if (isNull(c))
        return QDateTime();
    // Nineteen bytes hold "2024-03-15 10:20:30"; on PostgreSQL what follows is cut, a fraction of
    // a second as well as the zone. SQLite's text goes whole.
    const QByteArrayView b = bytes(c);
    // The server's "+00" of a time zone is not part of the stored value.
    return Field::toDateTime(QString::fromUtf8(type(c) == ForwardType::DateTime && !stmt_ ? b.first(std::min<qsizetype>(b.size(), 19)) : b));
}

QTime ForwardRow::time(int c) const
{
    if (isNull(c))
        return QTime();
    // Eight characters are the hours, minutes and seconds: "10:20:30.5" reads as 10:20:30, and a
    // shorter text gives an invalid time.
    return QTime::fromString(text(c).left(8), QStringLiteral("HH:mm:ss"));
}

QByteArray ForwardRow::blob(int c) const
{
    if (isNull(c))
        return QByteArray();
    if (stmt_) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
        // Copied, because SQLite's pointer does not outlast the next step. An empty blob comes as
        // a null pointer and gives an empty array.
        return QByteArray(p, sqlite3_column_bytes(stmt_, c));
    }
    if (type(c) != ForwardType::Blob)
        return bytes(c).toByteArray();
    size_t length = 0;
    // A bytea arrives as escaped text: "\x4142" becomes the two bytes "AB". The buffer is libpq's,
    // so it is copied and given back with PQfreemem.
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, 0, c)), &length);
    const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(length));
    PQfreemem(raw);
    return out;
}

QVariant ForwardRow::value(int c) const
{
    // On SQLite a value stored as its column's kind, the most of them, is read at once
    // with one look at its storage; the rest go the general way below.
    if (stmt_) {
        const int stored = sqlite3_column_type(stmt_, c);
        if (stored == SQLITE_NULL)
            return QVariant();
        const ForwardType t = (*dynamic_)[size_t(c)] ? storedType(c) : (*types_)[size_t(c)];
        if (stored == SQLITE_INTEGER && t == ForwardType::Integer)
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, c)));
        if (stored == SQLITE_FLOAT && t == ForwardType::Float)
            return QVariant(sqlite3_column_double(stmt_, c));
        // Integer storage counts too: under a NUMERIC column SQLite keeps 10.00 as the integer 10.
        if (stored != SQLITE_TEXT && stored != SQLITE_BLOB && t == ForwardType::Money)
            return QVariant(roundMoney(sqlite3_column_double(stmt_, c)));
        if (stored == SQLITE_TEXT && t == ForwardType::Text) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
            return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, c)));
        }
    }
    if (isNull(c))
        return QVariant();
    switch (type(c)) {
    case ForwardType::Integer: return QVariant(qlonglong(integer(c)));
    case ForwardType::Float:
    case ForwardType::Money: return QVariant(number(c));
    case ForwardType::Boolean: return QVariant(boolean(c));
    case ForwardType::Date: {
        const QDate d = date(c);
        // A stored text that is no date reads as an empty variant, the same as a null; dates with
        // time and times below do likewise.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ForwardType::DateTime: {
        const QDateTime d = dateTime(c);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ForwardType::Time: {
        const QTime t = time(c);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ForwardType::Blob: return QVariant(blob(c));
    case ForwardType::Text: break;
    }
    return QVariant(text(c));
}

// -- Reading ----------------------------------------------------------------------

int readForward(Connection& c, const QString& sql, const QVariantList& params, const std::function<void(const ForwardRow&)>& row)
{
    // What `row` throws passes through unchanged; the cursor is let go on the way out, so the
    // connection is free again when the caller sees the exception.
    const std::unique_ptr<Cursor> cursor = openCursor(c, sql, params);
    try {
        return cursor->run(row);
    } catch (const EngineFailure& f) {
        throw c.failure(f.error, sql);
    }
}

namespace {

// The reader thread told to stop by the caller's: thrown inside the read to end it.
struct ReadStopped {};

} // namespace

// `take` stores a row at (batch, index) on the reader's thread while `use` works on a full batch
// on the caller's. A batch number belongs to one side at a time: it goes over through `full` and
// comes back through `free`. With 2500 rows and 1000 a batch, `use` gets 1000, 1000 and 500, in
// that order, and 2500 is returned.
int readForwardInBatches(Connection& c, const QString& sql, const QVariantList& params, int batches, int rowsPerBatch,
                         const std::function<void(int batch, int index, const ForwardRow&)>& take,
                         const std::function<void(int batch, int rows)>& use)
{
    // With a single batch the reader would have nothing to fill while the caller uses it.
    batches = std::max(batches, 2);
    rowsPerBatch = std::max(rowsPerBatch, 1);
    const std::unique_ptr<Cursor> cursor = openCursor(c, sql, params);
    // A SQLite built without threads takes the rows on this thread, a batch at a time.
    if (c.backend() == Backend::SQLite && sqlite3_threadsafe() == 0) {
        int index = 0, n = 0;
        try {
            n = cursor->run([&](const ForwardRow& r) {
                take(0, index, r);
                if (++index == rowsPerBatch) {
                    use(0, index);
                    index = 0;
                }
            });
        } catch (const EngineFailure& f) {
            throw c.failure(f.error, sql);
        }
        // The last rows, short of a whole batch. A select without rows does not call `use` at all.
        if (index > 0)
            use(0, index);
        return n;
    }
    // Guards `full`, `free` and `done`. `engine`, `failed` and `rows` need no lock: the reader
    // writes them and the caller reads them after join().
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::pair<int, int>> full; // batches taken, in order, with their rows
    std::vector<int> free;
    // Filled backwards so that batch 0, at the end, is the first one taken.
    for (int b = batches - 1; b >= 0; --b)
        free.push_back(b);
    bool done = false;
    std::atomic<bool> stop{false};
    std::optional<QSqlError> engine;
    std::exception_ptr failed;
    int rows = 0;
    const auto hand = [&](int batch, int count) {
        {
            const std::lock_guard<std::mutex> l(m);
            full.emplace_back(batch, count);
        }
        changed.notify_all();
    };
    std::thread reader([&] {
        int batch = -1, index = 0;
        try {
            rows = cursor->run([&](const ForwardRow& r) {
                if (stop.load(std::memory_order_relaxed))
                    throw ReadStopped{};
                // A batch is asked for only when there is a row to put in it, so one still held
                // after the last row has at least that row.
                if (batch < 0) {
                    std::unique_lock<std::mutex> l(m);
                    changed.wait(l, [&] { return stop.load() || !free.empty(); });
                    if (stop.load())
                        throw ReadStopped{};
                    batch = free.back();
                    free.pop_back();
                }
                take(batch, index, r);
                if (++index == rowsPerBatch) {
                    hand(batch, index);
                    batch = -1;
                    index = 0;
                }
            });
            if (batch >= 0)
                hand(batch, index);
        } catch (const ReadStopped&) {
        } catch (const EngineFailure& f) {
            engine = f.error;
        } catch (...) {
            // An exception that left the thread's function would end the program, so whatever
            // `take` or the cursor throws is kept for the caller's thread.
            failed = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> l(m);
            // Set whatever way the read ended, or the caller would wait for ever.
            done = true;
        }
        changed.notify_all();
    });
    std::exception_ptr used;
    for (;;) {
        std::pair<int, int> next;
        {
            std::unique_lock<std::mutex> l(m);
            changed.wait(l, [&] { return done || !full.empty(); });
            // `done` alone does not end the loop: batches still queued are used first, even those
            // read before a failure.
            if (full.empty())
                break;
            next = full.front();
            full.pop_front();
        }
        // Runs with the mutex free, so that the reader can go on filling another batch meanwhile.
        try {
            use(next.first, next.second);
        } catch (...) {
            used = std::current_exception();
            {
                const std::lock_guard<std::mutex> l(m);
                // Set under the mutex although it is atomic: a reader between testing its
                // condition and going to sleep would otherwise miss the notice.
                stop = true;
            }
            changed.notify_all();
            break;
        }
        {
            const std::lock_guard<std::mutex> l(m);
            free.push_back(next.first);
        }
        changed.notify_all();
    }
    // Needed on every path: the reader works on this function's locals, and destroying a thread
    // not yet joined ends the program.
    reader.join();
    // The rows cease to be read before anything goes up: the caller's exception first,
    // then the engine's failure as a DbError of this connection, then the reader's own.
    if (used)
        std::rethrow_exception(used);
    if (engine)
        throw c.failure(*engine, sql);
    if (failed)
        std::rethrow_exception(failed);
    return rows;
}

// Turns named values into the positional list the reads take. With names A and B in the command
// and only "b" given as 5, the list is {empty, 5}, and the empty one is bound as null. A given
// name the command lacks is an error.
QVariantList paramsInOrder(const QString& sql, const QVariantMap& named)
{
    const ParsedSql parsed = ParsedSql::parse(sql);
    QVariantList values(parsed.names.size());
    for (auto p = named.cbegin(); p != named.cend(); ++p) {
        const qsizetype i = parsed.names.indexOf(p.key().toUpper());
        if (i < 0)
            throw DbError(DbError::Kind::Other, QStringLiteral("Parâmetro '%1' não encontrado no comando").arg(p.key()), sql);
        values[i] = p.value();
    }
    return values;
}

} // namespace nvx::db

namespace nvx::db {

// Borrows the array SQLite passes to a step, which lasts only for that call: the callback must
// copy what it wants to keep.
struct EngineValuesAccess {
    static EngineValues of(int count, sqlite3_value** values)
    {
        EngineValues v;
        v.count_ = count;
        v.values_ = values;
        return v;
    }
};

bool EngineValues::isNull(int c) const
{
    return sqlite3_value_type(values_[c]) == SQLITE_NULL;
}

QByteArrayView EngineValues::bytes(int c) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(values_[c]));
    return p ? QByteArrayView(p, sqlite3_value_bytes(values_[c])) : QByteArrayView();
}

qint64 EngineValues::integer(int c) const
{
    sqlite3_value* v = values_[c];
    // SQLite's own conversion would cut the fraction; rounding here makes 2.7 give 3, as
    // ForwardRow::integer does. A null gives 0.
    return sqlite3_value_type(v) == SQLITE_FLOAT ? qint64(std::llround(sqlite3_value_double(v))) : sqlite3_value_int64(v);
}

double EngineValues::number(int c) const
{
    return sqlite3_value_double(values_[c]);
}

namespace {

// The read in course on this thread: the aggregate's steps hand their rows to it.
struct InsideRead {
    const std::function<void(const EngineValues&)>* row = nullptr;
    std::exception_ptr failure;
    int rows = 0;
};
// One for each thread, as SQLite calls the aggregate on the thread that steps the statement.
thread_local InsideRead* insideRead = nullptr;

void insideStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    InsideRead* l = insideRead;
    // Null when a statement run outside readInsideEngine calls the function. A failure already
    // kept means an earlier row threw, and no further row may reach the callback.
    if (!l || l->failure) {
        sqlite3_result_error(ctx, "nvx_linhas fora de uma leitura", -1);
        return;
    }
    try {
        (*l->row)(EngineValuesAccess::of(argc, argv));
        ++l->rows;
    } catch (...) {
        // No exception may cross the engine's own frames: kept, and the statement stopped.
        l->failure = std::current_exception();
        // Makes the step fail, so that readForward throws and readInsideEngine can put the kept
        // exception in its place.
        sqlite3_result_error(ctx, "leitura interrompida", -1);
    }
}

void insideFinal(sqlite3_context* ctx)
{
    // The aggregate must yield something: the select gives one row holding this null, even when
    // nothing was read.
    sqlite3_result_null(ctx);
}

} // namespace

// Registers an aggregate taking any number of arguments on this handle, which must be done before
// readInsideEngine is used on it. Returns SQLite's result code.
int installInsideEngineRead(sqlite3* handle)
{
    return sqlite3_create_function_v2(handle, "nvx_linhas", -1, SQLITE_UTF8, nullptr, nullptr, insideStep, insideFinal,
                                      nullptr);
}

// With "ID, NOME" and "FROM T WHERE ID < 9" the command is "SELECT nvx_linhas(ID, NOME) FROM T
// WHERE ID < 9". SQLite goes through the rows within a single step, calling `row` for each,
// instead of coming back out for every one.
int readInsideEngine(Connection& c, const QString& columns, const QString& rest, const QVariantList& params,
                     const std::function<void(const EngineValues&)>& row)
{
    const QString sql = QStringLiteral("SELECT nvx_linhas(") + columns + QStringLiteral(") ") + rest;
    if (c.backend() != Backend::SQLite)
        throw DbError(DbError::Kind::Other, QStringLiteral("Leitura disponível apenas no banco de dados local."), sql);
    InsideRead read;
    read.row = &row;
    // The callback may itself start such a read on this thread; the outer one is put back when the
    // inner one ends, by exception too.
    struct Restore {
        InsideRead* before;
        ~Restore() { insideRead = before; }
    } restore{insideRead};
    insideRead = &read;
    try {
        readForward(c, sql, params, [](const ForwardRow&) {});
    } catch (...) {
        // The DbError caught here is then only the echo of the stopped statement; the caller gets
        // what its own callback threw.
        if (read.failure)
            std::rethrow_exception(read.failure);
        throw;
    }
    // Not readForward's count, which is that of the aggregate's single row.
    return read.rows;
}

} // namespace nvx::db
