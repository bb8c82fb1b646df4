/*
 * Reaches through Qt's SQL drivers to the raw SQLite and libpq handles and calls the client
 * libraries directly. An operation first gets its handle through a check that the connection is
 * open and belongs to the expected engine, so a mismatch ends in an exception before the library
 * is called. Messages and results are copied into Qt strings before the library's memory is
 * released, and failures leave as exceptions.
 */
#include "platform/db/enginenative.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace nvx::db {

namespace {

// The driver's handle of the engine's connection, of the type named `typeName`
// (the driver may name it by the library's struct tag, `alias`).
template <typename Handle>
Handle* handleOf(Connection& c, const char* typeName, const char* alias)
{
    if (!c.isOpen())
        throw DbError::ofKind(DbError::Kind::Connection);
    const QVariant h = c.database().driver()->handle();
    // The type name tells which engine the pointer belongs to: asking for SQLite's handle on a
    // PostgreSQL connection stops here instead of reading a PGconn* as a sqlite3*.
    if (!h.isValid() || (qstrcmp(h.typeName(), typeName) != 0 && qstrcmp(h.typeName(), alias) != 0))
        throw DbError::ofKind(DbError::Kind::Connection, QString(), QString::fromLatin1(h.typeName()));
    // constData points at the variant's storage, which itself holds the pointer, hence the double
    // indirection.
    Handle* handle = *static_cast<Handle* const*>(h.constData());
    if (!handle)
        throw DbError::ofKind(DbError::Kind::Connection);
    return handle;
}

const QString kMultiple = QStringLiteral("multiple statements");

// SQLite compiles one statement per call and reports where it stopped, so the loop goes on over
// the rest. "SELECT 1; SELECT 2" throws on the second pass; "SELECT 1; -- x" yields a null
// statement there and passes.
void prepareSqlite(Connection& c, const QString& sql)
{
    sqlite3* db = sqliteHandle(c);
    const QByteArray text = sql.toUtf8();
    const char* rest = text.constData();
    const char* const end = rest + text.size();
    bool first = true;
    while (rest < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest, int(end - rest), &stmt, &tail);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            throw c.failure(QSqlError(QString(), message, QSqlError::StatementError, QString::number(rc)), sql);
        }
        const bool statement = stmt != nullptr;
        sqlite3_finalize(stmt);
        if (statement) {
            if (!first)
                throw c.failure(QSqlError(QString(), kMultiple, QSqlError::StatementError), sql);
            first = false;
        }
        // Without progress in the text the loop would never end.
        if (!tail || tail <= rest)
            break;
        rest = tail;
    }
}

void preparePostgres(Connection& c, const QString& name, const QString& sql)
{
    PGconn* pg = postgresHandle(c);
    PGresult* r = PQprepare(pg, name.toUtf8().constData(), sql.toUtf8().constData(), 0, nullptr);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (ok) {
        PQclear(r);
        return;
    }
    // Message and SQLSTATE point into the result, so both are copied before PQclear; with no
    // result at all, the connection holds the message.
    const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    PQclear(r);
    // The server's words for a text of several commands, in English or Portuguese.
    const bool multiple = message.contains(QLatin1String("multiple commands"))
        || message.contains(QLatin1String("múltiplos comandos"));
    throw c.failure(QSqlError(QString(), multiple ? kMultiple + QLatin1String(": ") + message : message,
                              QSqlError::StatementError, code),
                    sql);
}

} // namespace

sqlite3* sqliteHandle(Connection& c)
{
    return handleOf<sqlite3>(c, "sqlite3*", "sqlite3*");
}

pg_conn* postgresHandle(Connection& c)
{
    return handleOf<PGconn>(c, "PGconn*", "pg_conn*");
}

void prepareSingleStatement(Connection& c, const QString& name, const QString& sql)
{
    if (c.backend() == Backend::SQLite)
        prepareSqlite(c, sql);
    else
        preparePostgres(c, name, sql);
}

QString passwordVerifier(Connection& c, const QString& role, const QString& password)
{
    PGconn* pg = postgresHandle(c);
    // Naming the algorithm spares libpq a query for the server's setting. The salt is random, so
    // equal passwords give different verifiers.
    char* verifier = PQencryptPasswordConn(pg, password.toUtf8().constData(), role.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier)
        throw DbError::ofKind(DbError::Kind::Other, QString(), QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    const QString result = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return result;
}

} // namespace nvx::db
