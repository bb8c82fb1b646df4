#include "platform/testing/dbfixture.h"
#include "platform/db/dberror.h"
#include "platform/testing/screendriver.h"
#include <QAtomicInt>
#include <QCoreApplication>

namespace nvx::testing {

namespace {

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

TempDatabase::~TempDatabase()
{
    if (backend_ != db::Backend::PostgreSQL)
        return;
    try {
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
    db_ = std::make_unique<TempDatabase>(GetParam());
    conn_ = std::make_unique<db::Connection>();
    conn_->open(db_->params());
}

void DbTest::TearDown()
{
    conn_.reset();
    db_.reset();
}

} // namespace nvx::testing
