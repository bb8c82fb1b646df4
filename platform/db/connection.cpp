#include "platform/db/connection.h"
#include "platform/base/currency.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"
#include "platform/db/readconnectionpool.h"
#include "platform/db/schema.h"
#include "platform/db/sqlitefunctions.h"
#include "platform/db/sqlparams.h"
#include "platform/db/enginenative.h"
#include "platform/db/walcheckpointer.h"
#include <sqlite3.h>
#include <QAtomicInt>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sqlite3.h>

namespace nvx::db {

namespace {

// The connections open in the process. Qt's database globals are made by the first
// open, so a handler registered right after it runs before they are destroyed: it
// closes what a static holder (a test fixture, a benchmark) still keeps open.
struct OpenConnections {
    QMutex mutex;
    QSet<Connection*> open;
};

OpenConnections& openConnections()
{
    static OpenConnections all;
    return all;
}

void closeAllAtExit()
{
    ReadConnectionPool::instance().closeAll();
    OpenConnections& all = openConnections();
    QList<Connection*> left;
    {
        QMutexLocker lock(&all.mutex);
        left = all.open.values();
    }
    for (Connection* c : left)
        c->close();
}

void registerOpen(Connection* c)
{
    OpenConnections& all = openConnections();
    static const bool atExit = (std::atexit(closeAllAtExit), true);
    Q_UNUSED(atExit);
    QMutexLocker lock(&all.mutex);
    all.open.insert(c);
}

void registerClosed(Connection* c)
{
    OpenConnections& all = openConnections();
    QMutexLocker lock(&all.mutex);
    all.open.remove(c);
}

} // namespace

namespace {

// Whether binding `b` in place of `a` would give the engine the very same value: same
// type, same nullness and equal (a double to the bit, so that -0.0 is not 0.0).
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    if (a.metaType().id() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

} // namespace

// Prepared statements by text, and the parsed form of each text.
struct Connection::Cache {
    struct Entry {
        ParsedSql parsed;
        std::unique_ptr<QSqlQuery> query;
        QList<int> order; // the parameter bound at each place
        bool bound = false; // every place bound once: the statement keeps its values between runs
    };
    QHash<QString, Entry*> byText;
    std::deque<Entry> entries;
    QHash<QString, QStringList> keys;
    std::unique_ptr<QSqlQuery> direct;
    SqliteSchemaVersion schemaVersion;
    Entry& entry(Connection& c, const QString& sql)
    {
        auto it = byText.constFind(sql);
        if (it != byText.constEnd())
            return *it.value();
        if (entries.size() > 256) {
            byText.clear();
            entries.clear();
        }
        entries.push_back(Entry{ParsedSql::parse(sql), std::make_unique<QSqlQuery>(c.database()), {}, false});
        Entry& e = entries.back();
        e.order = e.parsed.bindOrder();
        e.query->setForwardOnly(true);
        if (!e.query->prepare(e.parsed.text)) {
            const DbError err = c.failure(e.query->lastError(), sql);
            entries.pop_back();
            throw err;
        }
        byText.insert(sql, &e);
        return e;
    }
};

std::unique_ptr<QSqlQuery> KeptStatements::take(const QString& text)
{
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->first == text) {
            std::unique_ptr<QSqlQuery> q = std::move(it->second);
            kept_.erase(std::next(it).base());
            return q;
        }
    }
    return nullptr;
}

void KeptStatements::keep(const QString& text, std::unique_ptr<QSqlQuery> query, int generation)
{
    if (generation != generation_ || !query)
        return;
    constexpr size_t kMaximo = 64;
    if (kept_.size() >= kMaximo)
        kept_.erase(kept_.begin());
    kept_.emplace_back(text, std::move(query));
}

void KeptStatements::clear()
{
    kept_.clear();
    ++generation_;
}

Connection::Connection() : cache_(std::make_unique<Cache>()), kept_(std::make_shared<KeptStatements>())
{
    static QAtomicInt counter;
    name_ = QStringLiteral("nvx-%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection()
{
    close();
}

void Connection::flushPrepared()
{
    cache_->byText.clear();
    cache_->entries.clear();
    cache_->keys.clear();
    kept_->clear();
}

void Connection::open(const ConnectionParams& params)
{
    close();
    params_ = params;
    dialect_ = Dialect(params.backend);
    const int lockMs = qMax(0, params.lockTimeoutSeconds) * 1000;
    {
        const bool sqlite = params.backend == Backend::SQLite;
        const bool odbc = params.backend == Backend::Odbc;
        QSqlDatabase db = QSqlDatabase::addDatabase(providerName(), name_);
        added_ = true;
        registerOpen(this);
        if (sqlite) {
            db.setDatabaseName(params.file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockMs)
                                 + (params.readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        } else if (odbc) {
            // The credentials escaped into the string here, whatever the driver's
            // version does with a user and password of its own.
            QString texto = params.odbc;
            while (texto.endsWith(QLatin1Char(';')))
                texto.chop(1);
            if (!params.user.isEmpty())
                texto += QStringLiteral(";UID=") + OdbcValue(params.user);
            if (!params.password.isEmpty())
                texto += QStringLiteral(";PWD=") + OdbcValue(params.password);
            db.setDatabaseName(texto);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(params.connectTimeoutSeconds));
        } else {
            db.setHostName(params.host);
            db.setPort(params.port);
            db.setUserName(params.user);
            db.setPassword(params.password);
            db.setDatabaseName(params.database);
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(params.connectTimeoutSeconds));
        }
        if (!db.open()) {
            QString motivo = db.lastError().text();
            if (!params.password.isEmpty())
                motivo.replace(params.password, QStringLiteral("****"));
            db = QSqlDatabase();
            close();
            throw DbError::ofKind(DbError::Kind::Connection, QString(), motivo);
        }
        if (sqlite) {
            installSqliteFunctions(db);
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            // The year-long reports walk most of a shop's database: mapped into memory,
            // its pages are read where the system already holds them instead of being
            // copied through the small page cache one read at a time.
            q.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
            // Their grouped sorts spill sorted runs to disk as the page cache fills; helper
            // threads sort and merge those runs beside the one that reads the rows. (A
            // larger page cache or a sort held in memory made these sorts slower.)
            q.exec(QStringLiteral("PRAGMA threads=4"));
            // A commit that fills the log leaves copying it back into the file to a
            // thread of its own instead of waiting for it.
            if (!params.readOnly) {
                sqlite3* handle = sqliteHandle(*this);
                const char* file = sqlite3_db_filename(handle, "main");
                if (file && *file)
                    checkpointer_ = std::make_unique<WalCheckpointer>(handle, QByteArray(file));
            }
        } else if (!odbc) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            // A row another workstation holds fails as "in use" after the wait
            // limit instead of blocking this one for ever.
            q.exec(QStringLiteral("SET lock_timeout = %1").arg(lockMs));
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
    flushPrepared();
    // Datasets still holding statements of this session keep them to themselves.
    kept_ = std::make_shared<KeptStatements>();
    cache_->direct.reset();
    depth_ = 0;
    failedAt_ = 0;
    flushPending_ = false;
    schemaVersion_ = -1;
    cache_->schemaVersion.release();
    // Only a connection that was opened touches Qt: a closed one may be destroyed
    // after Qt's database globals are gone.
    if (!added_)
        return;
    // The read-only connections kept for this one's reads in parts close first.
    ReadConnectionPool::instance().forget(*this);
    checkpointer_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    added_ = false;
    registerClosed(this);
}

bool Connection::isOpen() const
{
    return added_ && QSqlDatabase::database(name_, false).isOpen();
}

QString Connection::providerName() const
{
    switch (params_.backend) {
    case Backend::SQLite:
        return QStringLiteral("QSQLITE");
    case Backend::Odbc:
        return QStringLiteral("QODBC");
    case Backend::PostgreSQL:
        break;
    }
    return QStringLiteral("QPSQL");
}

QString OdbcValue(const QString& value)
{
    // Bare when nothing in it could end or change the attribute (some drivers read
    // braces literally there); otherwise in braces, a closing brace doubled.
    static const QRegularExpression especiais(QStringLiteral("[\\[\\]{}(),;?*=!@]|^\\s|\\s$"));
    if (!value.contains(especiais))
        return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

namespace {

// ODBC speaks no transaction statements of its own: the driver's calls begin and end one.
void odbcTransacao(Connection& c, bool (QSqlDatabase::*chamada)(), const char* comando)
{
    QSqlDatabase db = c.database();
    if (!(db.*chamada)())
        throw DbError::fromSql(db.lastError(), QLatin1String(comando));
}

} // namespace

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
        // An amount given as Currency goes in as the exact four-decimal value.
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toDouble();
        return v;
    }
}

QSqlQuery& Connection::prepared(const QString& sql)
{
    if (!isOpen())
        throw DbError::ofKind(DbError::Kind::Connection, sql);
    return *cache_->entry(*this, sql).query;
}

int Connection::schemaGeneration()
{
    if (depth_ == 0)
        readSchemaVersion();
    return generation_;
}

void Connection::readSchemaVersion()
{
    if (params_.backend != Backend::SQLite || !added_)
        return;
    const int version = cache_->schemaVersion.read(database());
    if (version != schemaVersion_) {
        if (schemaVersion_ != -1) {
            flushPrepared();
            ++generation_;
            // A statement that reads the catalogue makes SQLite load the tables
            // anew, so that statements prepared from now on have their new columns.
            QSqlQuery reload(database());
            reload.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
        schemaVersion_ = version;
    }
}

void Connection::markFailed()
{
    if (depth_ > 0 && (failedAt_ == 0 || depth_ < failedAt_))
        failedAt_ = depth_;
}

DbError Connection::failure(const QSqlError& error, const QString& sql)
{
    markFailed();
    return DbError::fromSql(error, sql);
}

// A prepared statement that no longer fits its table (another workstation added a
// column) is prepared again and run once more. Inside a transaction the server has
// already spoilt the transaction: the cache is emptied so that the step, repeated,
// runs, and the error goes up.
QSqlQuery& Connection::run(const QString& sql, const QVariantList& params)
{
    try {
        return runOnce(sql, params);
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::SchemaChanged)
            throw;
        if (depth_ > 0) {
            // Statements are let go once the spoilt transaction is over.
            flushPending_ = true;
            throw;
        }
        flushPrepared();
    }
    return runOnce(sql, params);
}

// Statements with parameters run as prepared statements kept by text; those
// without run directly, since PostgreSQL cannot prepare schema changes or
// transaction control.
QSqlQuery& Connection::runOnce(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        throw DbError::ofKind(DbError::Kind::Connection, sql);
    const bool mayHaveParams = sql.contains(QLatin1Char('?')) || sql.contains(QLatin1Char(':'));
    if (params.isEmpty() && (!mayHaveParams || ParsedSql::parse(sql).occurrences.isEmpty())) {
        // A text that returns rows is prepared from the tables as they are now.
        static const QRegularExpression rows(QStringLiteral("^\\s*(select|with|pragma)\\b"), QRegularExpression::CaseInsensitiveOption);
        if (rows.match(sql).hasMatch())
            schemaGeneration();
        if (!cache_->direct)
            cache_->direct = std::make_unique<QSqlQuery>(database());
        QSqlQuery& q = *cache_->direct;
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            const DbError err = failure(q.lastError(), sql);
            q.finish();
            throw err;
        }
        // A change of a table by this connection makes its prepared statements old.
        static const QRegularExpression ddl(QStringLiteral("^\\s*(alter|create|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(sql).hasMatch()) {
            flushPrepared();
            ++generation_;
        }
        return q;
    }
    schemaGeneration();
    Cache::Entry& e = cache_->entry(*this, sql);
    QSqlQuery& q = *e.query;
    const QList<int>& order = e.order;
    // A statement run again keeps the values of its last run: a place whose new value
    // is the very same (same type, same nullness, equal) is left as it is, binding
    // costing far more than the comparison (a posting runs one statement per item
    // with most of its values unchanged).
    for (int i = 0; i < order.size(); ++i) {
        const int src = order.at(i);
        const QVariant v = src < params.size() ? toDb(params.at(src)) : QVariant();
        if (e.bound) {
            const QVariant antes = q.boundValue(i);
            if (mesmoValor(antes, v))
                continue;
        }
        q.bindValue(i, v);
    }
    e.bound = true;
    if (!q.exec()) {
        const DbError err = failure(q.lastError(), sql);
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
    const int failedBefore = failedAt_;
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
                // Undone to its savepoint, the statement spoils nothing of the transaction.
                exec(QStringLiteral("ROLLBACK TO SAVEPOINT nvx_try"));
                exec(QStringLiteral("RELEASE SAVEPOINT nvx_try"));
                failedAt_ = failedBefore;
            } catch (const DbError&) {
            }
        }
        return false;
    }
}

QSqlQuery& Connection::select(const QString& sql, const QVariantList& params)
{
    return run(sql, params);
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
        throw DbError(DbError::Kind::Other, QStringLiteral("Nome de tabela ou coluna inválido: %1.%2").arg(table, column));
    // SQLite answers from the connection itself: a statement without parameters would
    // be prepared again at every insert.
    if (params_.backend == Backend::SQLite)
        return QVariant(qlonglong(sqlite3_last_insert_rowid(sqliteHandle(*this))));
    return scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence('%1','%2'))").arg(table.toLower(), column.toLower()));
}

// Transaction control runs directly, never prepared.
void Connection::control(const QString& sql)
{
    runOnce(sql, {});
}

void Connection::beginTransaction()
{
    if (depth_ == 0) {
        failedAt_ = 0;
        if (params_.backend == Backend::Odbc)
            odbcTransacao(*this, &QSqlDatabase::transaction, "BEGIN");
        else
            control(params_.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else if (params_.backend == Backend::Odbc) {
        throw DbError(DbError::Kind::Other, QStringLiteral("Esta conexão não aceita transações aninhadas."));
    } else {
        control(QStringLiteral("SAVEPOINT nvx_level_%1").arg(depth_));
    }
    ++depth_;
    // Under the write lock now (SQLite): the tables stay as they are until the commit.
    if (depth_ == 1)
        readSchemaVersion();
}

void Connection::commit()
{
    if (depth_ <= 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("Não há transação a confirmar."));
    if (failedAt_ == 0 && depth_ == 1 && params_.backend == Backend::PostgreSQL) {
        // The server answers COMMIT of a spoilt transaction by rolling it back
        // without an error: a failure no statement of ours saw is asked for here.
        QSqlQuery probe(database());
        if (!probe.exec(QStringLiteral("SELECT 1")))
            markFailed();
    }
    if (failedAt_ > 0) {
        const QString detail = QStringLiteral("nível %1 de %2").arg(failedAt_).arg(depth_);
        try {
            rollback();
        } catch (const DbError&) {
        }
        throw DbError::ofKind(DbError::Kind::TransactionFailed, QString(), detail);
    }
    --depth_;
    if (depth_ > 0) {
        control(QStringLiteral("RELEASE SAVEPOINT nvx_level_%1").arg(depth_));
        return;
    }
    try {
        if (params_.backend == Backend::Odbc)
            odbcTransacao(*this, &QSqlDatabase::commit, "COMMIT");
        else
            control(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A commit that fails leaves nothing half-done: undo what is still open.
        if (params_.backend == Backend::Odbc) {
            database().rollback();
            failedAt_ = 0;
            throw;
        }
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
        failedAt_ = 0;
        throw;
    }
}

void Connection::rollback()
{
    if (depth_ <= 0)
        return;
    --depth_;
    // Everything from the savepoint of this level on is undone, failures included.
    if (failedAt_ > depth_)
        failedAt_ = 0;
    if (depth_ == 0) {
        failedAt_ = 0;
        if (params_.backend == Backend::Odbc)
            odbcTransacao(*this, &QSqlDatabase::rollback, "ROLLBACK");
        else
            control(QStringLiteral("ROLLBACK"));
        if (flushPending_) {
            flushPending_ = false;
            flushPrepared();
        }
    } else {
        control(QStringLiteral("ROLLBACK TO SAVEPOINT nvx_level_%1").arg(depth_));
        control(QStringLiteral("RELEASE SAVEPOINT nvx_level_%1").arg(depth_));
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
