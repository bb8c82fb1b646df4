#pragma once
// Rows of a select read once, front to back, through each engine's own client
// library: no value object per field and, on PostgreSQL, no whole result held on
// the client. For outputs that walk hundreds of thousands of rows into a file.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct pg_result;

namespace nvx::db {

class Connection;

// What a column of a forward read holds: the declared type of a table's column on
// SQLite (an expression takes the kind of each of its values), the column's type on
// PostgreSQL. Money is a numeric of four decimals.
enum class ForwardType { Text, Integer, Float, Money, Boolean, Date, DateTime, Time, Blob };

// The row a forward read stands on. Each field is read in place from the engine's
// buffer, valid only while the row is: a text taken as bytes must be copied before
// the callback returns. A null field reads as an empty text, 0, false or an invalid
// date; isNull tells it apart.
class ForwardRow {
public:
    int columnCount() const { return int(types_->size()); }
    QString columnName(int c) const { return names_->at(c); }
    ForwardType type(int c) const;
    bool isNull(int c) const;
    // The field as the engine's UTF-8 text (a number as its digits).
    QByteArrayView bytes(int c) const;
    QString text(int c) const { return QString::fromUtf8(bytes(c)); }
    // The length text(c) would have (in UTF-16 units), counted on the bytes.
    int textLength(int c) const;
    qint64 integer(int c) const;
    // A number; money rounded to its four decimals.
    double number(int c) const;
    bool boolean(int c) const;
    QDate date(int c) const;
    QDateTime dateTime(int c) const;
    QTime time(int c) const;
    QByteArray blob(int c) const;
    // The field as a dataset holds a value of its type: a text, a whole number
    // (qlonglong), a double, a bool, a date, a date and time, a time or bytes;
    // invalid when null.
    QVariant value(int c) const;

private:
    friend struct ForwardRowAccess;
    ForwardType storedType(int c) const;
    sqlite3_stmt* stmt_ = nullptr;
    pg_result* result_ = nullptr;
    const std::vector<ForwardType>* types_ = nullptr; // the columns' kinds; Text also for an untyped SQLite column
    const std::vector<bool>* dynamic_ = nullptr;      // SQLite: a column without a declared type
    const QStringList* names_ = nullptr;
};

// Runs the select `sql` on `c` and hands `row` each row in turn as it comes from the
// engine: SQLite steps the statement, PostgreSQL sends the rows one at a time
// (single-row mode), so memory stays flat whatever the number of rows. The
// parameters (":name" or "?" in the text) are bound in order as Connection::exec
// binds them, never pasted into the text. Inside the connection's transaction on
// both engines. Throws DbError with the engine's message (a failure inside a
// transaction spoils it, as every statement's does). The statement is let go on
// every way out; when `row` throws, the rest of a PostgreSQL result is read and
// dropped so that the connection stays usable, and the exception goes on. While the
// rows come, `row` must not run another statement on the connection: PostgreSQL
// serves one at a time, and the read then fails (DbError) rather than end short
// when the results it finds after that statement are not its own columns.
// Answers the rows read.
int readForward(Connection& c, const QString& sql, const QVariantList& params,
                const std::function<void(const ForwardRow&)>& row);

// The same read with the rows taken on a thread of its own while the caller's
// thread uses them, for an output whose writing costs about what the reading does:
// the two overlap. The reader thread steps the statement and hands each row to
// `take` with a place (`batch`, `index`: batches of `rowsPerBatch` places, `batches`
// of them) where it copies what it needs; each batch filled goes to `use` on the
// caller's thread, in the rows' order, with the number of rows in it, and its places
// are filled again once `use` returns. At most `batches` batches are held, so memory
// stays flat. The statement is prepared, bound and sent on the caller's thread and
// let go there; the reader thread touches only the engine's own handle (never the
// connection object nor Qt's driver), and nothing else may use the connection until
// this returns: neither `take` nor `use` runs a statement on it. `take` runs on the
// reader thread and touches only the row and its place. A failure of the engine
// goes up as DbError on the caller's thread, as readForward's does; an exception of
// `use` stops the reading and goes up unchanged, and one of `take` likewise. Answers
// the rows read.
int readForwardInBatches(Connection& c, const QString& sql, const QVariantList& params, int batches, int rowsPerBatch,
                         const std::function<void(int batch, int index, const ForwardRow&)>& take,
                         const std::function<void(int batch, int rows)>& use);

// readForwardInBatches with places of type `Item`, reused from batch to batch:
// `take(row, item)` on the reader thread, `use(item)` on the caller's, row by row.
template <typename Item, typename Take, typename Use>
int readForwardAhead(Connection& c, const QString& sql, const QVariantList& params, Take&& take, Use&& use,
                     int rowsPerBatch = 256, int batches = 4)
{
    std::vector<std::vector<Item>> places(size_t(std::max(batches, 2)), std::vector<Item>(size_t(std::max(rowsPerBatch, 1))));
    return readForwardInBatches(
        c, sql, params, int(places.size()), int(places.front().size()),
        [&](int batch, int index, const ForwardRow& r) { take(r, places[size_t(batch)][size_t(index)]); },
        [&](int batch, int rows) {
            for (int i = 0; i < rows; ++i)
                use(places[size_t(batch)][size_t(i)]);
        });
}

// The values of one row handed out from inside SQLite's step (readInsideEngine),
// valid only during the call; a text taken as bytes must be copied before it returns.
// A null value reads as a null view (bytes), 0 or 0.0.
class EngineValues {
public:
    int count() const { return count_; }
    bool isNull(int c) const;
    QByteArrayView bytes(int c) const;
    qint64 integer(int c) const;
    double number(int c) const;

private:
    friend struct EngineValuesAccess;
    int count_ = 0;
    sqlite3_value** values_ = nullptr;
};

// On SQLite, "SELECT " + `columns` + " " + `rest` (a FROM clause and what follows)
// with each row's columns handed to `row` while the engine runs the statement,
// without the engine stopping to hand out each row: the columns are the arguments of
// an aggregate the connection defines, whose every step calls `row`. For a pass
// over a million rows that keeps only running sums it costs about what the engine's
// own SUM does, well under stepping the rows out one by one. Parameters, the
// transaction and failures as in readForward, and likewise `row` must not run a
// statement on the connection; an exception of `row` stops the statement (which then
// counts as failed) and goes up unchanged. DbError on another engine. Answers the
// rows handed out.
int readInsideEngine(Connection& c, const QString& columns, const QString& rest, const QVariantList& params,
                     const std::function<void(const EngineValues&)>& row);

// Defines on a SQLite connection's handle the aggregate readInsideEngine calls
// (done when the connection opens). Answers the engine's result code.
int installInsideEngineRead(sqlite3* handle);

// The values of `named` in the order readForward binds the ":name" parameters of
// `sql` (names compared without case). A name of `named` the text lacks throws
// DbError, as a dataset's setParam does.
QVariantList paramsInOrder(const QString& sql, const QVariantMap& named);

} // namespace nvx::db
