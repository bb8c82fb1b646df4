/*
 * Gives each storage test a database of its own: a SQLite file in a temporary folder, or a
 * PostgreSQL database created and dropped over one shared administrative connection. When a schema
 * is given, templateFor() builds a template once per engine and schema, and TempDatabase only
 * copies it. DbTest ties this to a test, opening the connection after the database exists and
 * releasing it before the database goes.
 */
#include "platform/testing/dbfixture.h"
#include "platform/db/dberror.h"
#include "platform/testing/screendriver.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include "platform/db/schemaupdater.h"

namespace nvx::testing {

namespace {

// A variable that is set but empty counts as not set.
QString env(const char* name, const QString& fallback = QString())
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

// One administrative connection to the test server, kept for the whole run.
db::Connection& adminConnection()
{
    static db::Connection admin;
    if (!admin.isOpen())
        admin.open(postgresParams(QStringLiteral("postgres")));
    return admin;
}

// Template databases by schema: built once per run and engine, then copied.
struct Template {
    QString name; // PostgreSQL database or SQLite file
};

QString templateFor(db::Backend backend, const db::Schema& schema)
{
    static QHash<QPair<int, const void*>, QString> built;
    static QTemporaryDir dir;
    // The key is the schema's address, not its content, so a schema object has to live as long as
    // the run; an equal one elsewhere gets its own template.
    const auto key = qMakePair(int(backend), static_cast<const void*>(&schema));
    auto it = built.constFind(key);
    if (it != built.constEnd())
        return it.value();
    static QAtomicInt counter;
    QString name;
    db::ConnectionParams p;
    if (backend == db::Backend::SQLite) {
        name = dir.filePath(QStringLiteral("template%1.db").arg(counter.fetchAndAddRelaxed(1)));
        p.file = name;
    } else {
        // Process id and counter keep programs that share the server apart: process 4321 starts
        // with nvx_tpl4321_0. The drop below clears a leftover from an earlier process with the
        // same id.
        name = QStringLiteral("nvx_tpl%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        adminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        adminConnection().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        p = postgresParams(name);
    }
    {
        // This connection's scope ends before the template is used, because PostgreSQL refuses to
        // copy a database that another session is connected to.
        db::Connection c;
        c.open(p);
        c.setSchema(&schema);
        db::SchemaUpdater(c, schema).apply();
        // Leaves no write-ahead log beside the file, so copying that single file takes the whole
        // database.
        if (backend == db::Backend::SQLite)
            c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    // Remembered only once the schema is applied; if a step above throws, the next call builds
    // anew.
    built.insert(key, name);
    if (backend == db::Backend::PostgreSQL) {
        // Dropped when the run ends, with the connection that made it.
        struct Dropper {
            QStringList names;
            ~Dropper()
            {
                for (const QString& n : names) {
                    // An exception must not leave a destructor, so a failed drop is passed over
                    // and the other names still get their turn.
                    try {
                        adminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
                    } catch (const db::DbError&) {
                    }
                }
            }
        };
        // The administrative connection was constructed earlier, by the calls above, so it is
        // destroyed after this object and still exists for the drops.
        static Dropper dropper;
        dropper.names << name;
    }
    return name;
}

} // namespace

bool postgresConfigured()
{
    return !qEnvironmentVariableIsEmpty("NVX_TEST_PG_HOST");
}

std::vector<db::Backend> testBackends()
{
    std::vector<db::Backend> out{db::Backend::SQLite};
    if (postgresConfigured())
        out.push_back(db::Backend::PostgreSQL);
    else if (qEnvironmentVariable("NVX_TEST_PG_REQUIRED") == QLatin1String("1"))
        ADD_FAILURE() << "NVX_TEST_PG_REQUIRED is set but no PostgreSQL test server is configured";
    return out;
}

std::unique_ptr<QLockFile> lockServerRoles()
{
    // The port is part of the name, so only programs that use the same port wait for each other.
    const QString name = QStringLiteral("%1/nvx-papeis-%2.lock").arg(QDir::tempPath()).arg(postgresParams(QString()).port);
    auto lock = std::make_unique<QLockFile>(name);
    // With 0 a lock is not taken over because of its age, however long a test holds it.
    lock->setStaleLockTime(0);
    // Waits until the lock is free; destroying the returned object releases it.
    lock->lock();
    return lock;
}

db::ConnectionParams postgresParams(const QString& database)
{
    db::ConnectionParams p;
    p.backend = db::Backend::PostgreSQL;
    p.host = env("NVX_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    p.port = env("NVX_TEST_PG_PORT", QStringLiteral("5432")).toInt();
    p.user = env("NVX_TEST_PG_USER", QStringLiteral("nvx"));
    p.password = env("NVX_TEST_PG_PASSWORD");
    p.database = database;
    return p;
}

TempDatabase::TempDatabase(db::Backend backend) : backend_(backend)
{
    ensureApplication();
    if (backend_ == db::Backend::SQLite) {
        name_ = dir_.filePath(QStringLiteral("nvdados.db"));
        return;
    }
    static QAtomicInt counter;
    name_ = QStringLiteral("nvx_t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    adminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    adminConnection().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
}

TempDatabase::TempDatabase(db::Backend backend, const db::Schema& schema) : backend_(backend)
{
    ensureApplication();
    const QString tpl = templateFor(backend, schema);
    if (backend_ == db::Backend::SQLite) {
        name_ = dir_.filePath(QStringLiteral("nvdados.db"));
        if (!QFile::copy(tpl, name_))
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("cannot copy the template database"));
        // The copy inherits the template's permissions, so write access is set explicitly.
        QFile::setPermissions(name_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    static QAtomicInt counter;
    // This counter is separate from the other constructor's and also starts at 0; the `s` keeps
    // nvx_t4321_s0 from clashing with nvx_t4321_0.
    name_ = QStringLiteral("nvx_t%1_s%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    adminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    adminConnection().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, tpl));
}

TempDatabase::~TempDatabase()
{
    // A SQLite file goes with its temporary folder.
    if (backend_ != db::Backend::PostgreSQL)
        return;
    try {
        // FORCE ends sessions still open on the database, which would otherwise block the drop.
        adminConnection().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const db::DbError&) {
    }
}

db::ConnectionParams TempDatabase::params() const
{
    if (backend_ == db::Backend::PostgreSQL)
        return postgresParams(name_);
    db::ConnectionParams p;
    p.backend = db::Backend::SQLite;
    p.file = name_;
    return p;
}

void DbTest::SetUp()
{
    // Without a schema the database starts empty and the connection is told of none.
    const db::Schema* s = schema();
    db_ = s ? std::make_unique<TempDatabase>(GetParam(), *s) : std::make_unique<TempDatabase>(GetParam());
    conn_ = std::make_unique<db::Connection>();
    conn_->open(db_->params());
    if (s)
        conn_->setSchema(s);
}

void DbTest::TearDown()
{
    // The connection goes first, so the database is not removed from under it.
    conn_.reset();
    db_.reset();
}

} // namespace nvx::testing
