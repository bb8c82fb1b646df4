#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/sqlitefunctions.h"
#include "platform/db/sqlparams.h"
#include <QAtomicInt>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>

namespace nvx::db {

// Prepared statements by text, and the parsed form of each text.
struct Connection::Cache {
    struct Entry {
        ParsedSql parsed;
        std::unique_ptr<QSqlQuery> query;
    };
    QHash<QString, Entry*> byText;
    std::deque<Entry> entries;
    QHash<QString, QStringList> keys;
    std::unique_ptr<QSqlQuery> direct;
    Entry& entry(const QSqlDatabase& db, const QString& sql)
    {
        auto it = byText.constFind(sql);
        if (it != byText.constEnd())
            return *it.value();
        if (entries.size() > 256) {
            byText.clear();
            entries.clear();
        }
        entries.push_back(Entry{ParsedSql::parse(sql), std::make_unique<QSqlQuery>(db)});
        Entry& e = entries.back();
        e.query->setForwardOnly(true);
        if (!e.query->prepare(e.parsed.text))
            throw DbError::fromSql(e.query->lastError(), sql);
        byText.insert(sql, &e);
        return e;
    }
};

Connection::Connection() : cache_(std::make_unique<Cache>())
{
    static QAtomicInt counter;
    name_ = QStringLiteral("nvx-%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection()
{
    close();
}

void Connection::forgetPrepared()
{
    cache_->byText.clear();
    cache_->entries.clear();
    cache_->keys.clear();
    cache_->direct.reset();
}

void Connection::open(const ConnectionParams& params)
{
    close();
    params_ = params;
    dialect_ = Dialect(params.backend);
    {
        const bool sqlite = params.backend == Backend::SQLite;
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
        if (sqlite) {
            db.setDatabaseName(params.file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            db.setHostName(params.host);
            db.setPort(params.port);
            db.setUserName(params.user);
            db.setPassword(params.password);
            db.setDatabaseName(params.database);
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(params.connectTimeoutSeconds));
        }
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw DbError(DbError::Kind::Connection, err.text());
        }
        if (sqlite) {
            installSqliteFunctions(db);
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            // The server probes an idle workstation's connection and ends the session of
            // one that stopped answering within about a minute, dropping its locks.
            q.exec(QStringLiteral("SET tcp_keepalives_idle TO 30"));
            q.exec(QStringLiteral("SET tcp_keepalives_interval TO 10"));
            q.exec(QStringLiteral("SET tcp_keepalives_count TO 3"));
        }
    }
}

void Connection::close()
{
    forgetPrepared();
    depth_ = 0;
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QString Connection::providerName() const
{
    return params_.backend == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

QVariant Connection::toDb(const QVariant& v) const
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Dialect::isoDate(v.toDate());
    case QMetaType::QDateTime:
        return Dialect::isoDateTime(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        if (params_.backend == Backend::SQLite)
            return v.toBool() ? 1 : 0;
        return v;
    default:
        return v;
    }
}

QSqlQuery& Connection::prepared(const QString& sql)
{
    if (!isOpen())
        throw DbError(DbError::Kind::Connection, QStringLiteral("Connection is not open"), sql);
    return *cache_->entry(database(), sql).query;
}

// Statements with parameters run as prepared statements kept by text; those
// without run directly, since PostgreSQL cannot prepare schema changes or
// transaction control.
QSqlQuery& Connection::run(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        throw DbError(DbError::Kind::Connection, QStringLiteral("Connection is not open"), sql);
    const bool mayHaveParams = sql.contains(QLatin1Char('?')) || sql.contains(QLatin1Char(':'));
    if (params.isEmpty() && (!mayHaveParams || ParsedSql::parse(sql).occurrences.isEmpty())) {
        if (!cache_->direct)
            cache_->direct = std::make_unique<QSqlQuery>(database());
        QSqlQuery& q = *cache_->direct;
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            const DbError err = DbError::fromSql(q.lastError(), sql);
            q.finish();
            throw err;
        }
        return q;
    }
    Cache::Entry& e = cache_->entry(database(), sql);
    QSqlQuery& q = *e.query;
    const QList<int> order = e.parsed.bindOrder();
    for (int i = 0; i < order.size(); ++i) {
        const int src = order.at(i);
        q.bindValue(i, src < params.size() ? toDb(params.at(src)) : QVariant());
    }
    if (!q.exec()) {
        const DbError err = DbError::fromSql(q.lastError(), sql);
        q.finish();
        throw err;
    }
    return q;
}

int Connection::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = run(sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

bool Connection::tryExec(const QString& sql, const QVariantList& params, QString* error)
{
    const bool guarded = inTransaction();
    try {
        if (guarded)
            exec(QStringLiteral("SAVEPOINT nvx_try"));
        exec(sql, params);
        if (guarded)
            exec(QStringLiteral("RELEASE SAVEPOINT nvx_try"));
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        if (guarded) {
            try {
                exec(QStringLiteral("ROLLBACK TO SAVEPOINT nvx_try"));
                exec(QStringLiteral("RELEASE SAVEPOINT nvx_try"));
            } catch (const DbError&) {
            }
        }
        return false;
    }
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = run(sql, params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

QVariant Connection::lastInsertId(const QString& table, const QString& column)
{
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
        throw DbError(DbError::Kind::Other, QStringLiteral("Invalid identifier"));
    if (params_.backend == Backend::SQLite)
        return scalar(QStringLiteral("SELECT last_insert_rowid()"));
    return scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence('%1','%2'))").arg(table.toLower(), column.toLower()));
}

void Connection::beginTransaction()
{
    if (depth_ == 0)
        exec(params_.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT nvx_level_%1").arg(depth_));
    ++depth_;
}

void Connection::commit()
{
    if (depth_ <= 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("No transaction to commit"));
    --depth_;
    if (depth_ > 0) {
        exec(QStringLiteral("RELEASE SAVEPOINT nvx_level_%1").arg(depth_));
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A commit that fails leaves nothing half-done: undo what is still open.
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Connection::rollback()
{
    if (depth_ <= 0)
        return;
    --depth_;
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT nvx_level_%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT nvx_level_%1").arg(depth_));
    }
}

bool Connection::tableExists(const QString& table)
{
    if (params_.backend == Backend::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name)=lower(?)"),
                      {table}).toInt() > 0;
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema=current_schema() "
                                 "AND table_name=lower(?)"),
                  {table}).toInt() > 0;
}

QStringList Connection::columnNames(const QString& table)
{
    QStringList out;
    if (!isPlainIdentifier(table))
        return out;
    if (params_.backend == Backend::SQLite) {
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            while (q.next())
                out << q.value(1).toString().toUpper();
        return out;
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema=current_schema() "
                             "AND table_name=lower(?) ORDER BY ordinal_position"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            out << q.value(0).toString().toUpper();
    return out;
}

QStringList Connection::primaryKey(const QString& table)
{
    const QString key = table.toUpper();
    auto it = cache_->keys.constFind(key);
    if (it != cache_->keys.constEnd())
        return it.value();
    QStringList cols;
    if (schema_) {
        if (const TableDef* t = schema_->findTable(key))
            cols = t->primaryKeyColumns();
    }
    if (cols.isEmpty()) {
        const QSqlIndex idx = database().primaryIndex(params_.backend == Backend::PostgreSQL ? table.toLower() : table);
        for (int i = 0; i < idx.count(); ++i)
            cols << idx.fieldName(i).toUpper();
    }
    cache_->keys.insert(key, cols);
    return cols;
}

} // namespace nvx::db
