#include "platform/db/parallelread.h"
#include "platform/base/faixasparalelas.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"
#include "platform/db/readconnectionpool.h"

#include <QSqlError>
#include <exception>
#include <future>
#include <latch>
#include <memory>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace nvx::db {

bool opensAgain(const Connection& base)
{
    const ConnectionParams& p = base.params();
    if (p.backend == Backend::Odbc)
        return false;
    if (p.backend == Backend::SQLite)
        return !p.file.isEmpty() && p.file != QLatin1String(":memory:") && !p.file.contains(QLatin1String("mode=memory"))
               && !p.file.startsWith(QLatin1String("file::memory:"));
    return true;
}

namespace {

void sqliteRun(Connection& c, const char* sql)
{
    sqlite3* h = sqliteHandle(c);
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw c.failure(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                                  QString::number(sqlite3_extended_errcode(h))),
                        QString::fromUtf8(sql));
}

// Runs a command that gives no rows, or the one-value query of the snapshot, on the
// server connection through libpq itself (Qt's driver would prepare it).
QByteArray postgresRun(Connection& c, const QByteArray& sql)
{
    pg_conn* h = postgresHandle(c);
    PGresult* r = PQexec(h, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    QByteArray value;
    if (st == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQnfields(r) == 1)
        value = QByteArray(PQgetvalue(r, 0, 0));
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
        PQclear(r);
        return value;
    }
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QSqlError error(QString(), QString::fromUtf8(PQerrorMessage(h)).trimmed(), QSqlError::StatementError,
                          QString::fromLatin1(state ? state : ""));
    PQclear(r);
    throw c.failure(error, QString::fromUtf8(sql));
}

// A snapshot name as the server gives it: hexadecimal groups and dashes, nothing
// that could change the command it is written into.
bool plainSnapshotName(const QByteArray& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (char ch : name)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f') || ch == '-'))
            return false;
    return true;
}

const QByteArray kRepeatableRead = QByteArrayLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");

// Ends a part's read transaction; true when the connection is left as a new one
// would be (open, outside any transaction, nothing prepared), fit to be kept.
bool endRead(Connection& c)
{
    if (!c.isOpen() || c.inTransaction())
        return false;
    try {
        bool clean;
        if (c.backend() == Backend::SQLite) {
            sqliteRun(c, "ROLLBACK");
            clean = sqlite3_get_autocommit(sqliteHandle(c)) != 0;
        } else {
            postgresRun(c, QByteArrayLiteral("ROLLBACK"));
            pg_conn* h = postgresHandle(c);
            clean = PQstatus(h) == CONNECTION_OK && PQtransactionStatus(h) == PQTRANS_IDLE;
        }
        // The next read may come after the tables changed.
        c.flushPrepared();
        return clean;
    } catch (...) {
        return false;
    }
}

} // namespace

int parallelReadParts()
{
    return partesParalelas();
}

void readInParallel(Connection& base, int parts, const std::function<void(Connection&, int part)>& part)
{
    if (parts <= 1 || !opensAgain(base)) {
        for (int i = 0; i < parts; ++i)
            part(base, i);
        return;
    }
    const bool sqlite = base.backend() == Backend::SQLite;
    // SQLite: no commit may fall between the parts' first reads, so the write lock
    // is held until each has begun.
    const bool takeLock = sqlite && !base.inTransaction();
    if (takeLock)
        base.beginTransaction();

    ConnectionParams params = base.params();
    if (sqlite)
        params.readOnly = true;
    const Schema* schema = base.schema();
    ReadConnectionPool& pool = ReadConnectionPool::instance();
    pool.use(base, params);
    std::latch begun(parts);
    std::promise<QByteArray> snapshotPromise;
    std::shared_future<QByteArray> snapshot = snapshotPromise.get_future().share();
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts));

    // The part's read transaction, begun afresh on a new or a kept connection.
    auto beginRead = [&](Connection& c, int i, const QByteArray& sharedSnapshot) {
        c.setSchema(schema);
        if (sqlite) {
            // The read begins with the first page read, which the write lock held
            // meanwhile keeps at the instant every part shares.
            sqliteRun(c, "BEGIN; SELECT count(*) FROM sqlite_schema");
        } else if (i == 0) {
            postgresRun(c, kRepeatableRead);
            snapshotPromise.set_value(postgresRun(c, QByteArrayLiteral("SELECT pg_export_snapshot()")));
        } else {
            postgresRun(c, kRepeatableRead);
            postgresRun(c, QByteArrayLiteral("SET TRANSACTION SNAPSHOT '") + sharedSnapshot + '\'');
        }
    };

    auto worker = [&](int i) {
        bool arrived = false;
        bool failed = false;
        std::unique_ptr<Connection> c;
        try {
            try {
                c = pool.take(params);
                const bool kept = c != nullptr;
                if (!kept) {
                    c = std::make_unique<Connection>();
                    c->open(params);
                }
                QByteArray name;
                if (!sqlite && i > 0) {
                    name = snapshot.get();
                    if (!plainSnapshotName(name))
                        throw DbError(DbError::Kind::Other, QStringLiteral("A leitura conjunta não obteve o instante dos dados."));
                }
                try {
                    beginRead(*c, i, name);
                } catch (...) {
                    if (!kept)
                        throw;
                    // A kept connection the server dropped while it waited: a new
                    // one takes its place.
                    c = std::make_unique<Connection>();
                    c->open(params);
                    beginRead(*c, i, name);
                }
            } catch (...) {
                if (!sqlite && i == 0)
                    snapshotPromise.set_value(QByteArray());
                throw;
            }
            // Nobody starts before every part has its instant: the first server
            // part's snapshot lives only while its transaction does.
            arrived = true;
            begun.arrive_and_wait();
            part(*c, i);
        } catch (...) {
            failures[size_t(i)] = std::current_exception();
            failed = true;
            if (!arrived)
                begun.count_down();
        }
        // A connection whose part failed is closed (its transaction ends with it);
        // one that read to the end is kept for the next read when it is clean.
        if (c && !failed && endRead(*c))
            pool.giveBack(params, std::move(c), parallelReadParts());
    };

    try {
        for (int i = 0; i < parts; ++i)
            threads.emplace_back(worker, i);
    } catch (...) {
        // A thread that could not start counts as begun so the others go on.
        for (size_t i = threads.size(); i < size_t(parts); ++i) {
            failures[i] = std::current_exception();
            begun.count_down();
            if (!sqlite && i == 0)
                snapshotPromise.set_value(QByteArray());
        }
    }
    begun.wait();
    if (takeLock) {
        try {
            base.rollback();
        } catch (...) {
        }
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& f : failures)
        if (f)
            std::rethrow_exception(f);
}

} // namespace nvx::db
