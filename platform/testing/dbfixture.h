#pragma once
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include <QString>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nvx::testing {

// The engines every storage test runs on: SQLite always, PostgreSQL when the test
// script has started a server and named it in NVX_TEST_PG_HOST / _PORT / _USER /
// _PASSWORD. With NVX_TEST_PG_REQUIRED=1 (CI) a missing server fails the run.
std::vector<db::Backend> testBackends();
bool postgresConfigured();
// Connection parameters of the test server for one database.
db::ConnectionParams postgresParams(const QString& database);
// Held while a test makes, changes or logs in as a role of the test server: roles
// belong to the whole server, shared by the test programs that run at once.
std::unique_ptr<QLockFile> lockServerRoles();

// A fresh, empty database for one test: a SQLite file in a temporary folder, or a
// new PostgreSQL database that is dropped afterwards.
class TempDatabase {
public:
    explicit TempDatabase(db::Backend backend);
    // A fresh database that already holds the tables of `schema`: copied from a
    // template built once per test run, far quicker than creating every table.
    TempDatabase(db::Backend backend, const db::Schema& schema);
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    db::Backend backend() const { return backend_; }
    db::ConnectionParams params() const;
    // A temporary folder of the test (the program folder of tests that need one).
    QString folder() const { return dir_.path() + QLatin1Char('/'); }
    QString databaseName() const { return name_; }

private:
    db::Backend backend_;
    QTemporaryDir dir_;
    QString name_;
};

// Base of the parameterised storage tests: a fresh database and an open
// connection on it, for each engine. A test that needs declared tables answers
// them in schema(): its database then starts with them, and the connection knows them.
class DbTest : public ::testing::TestWithParam<db::Backend> {
protected:
    virtual const db::Schema* schema() { return nullptr; }
    void SetUp() override;
    void TearDown() override;
    db::Connection& conn() { return *conn_; }
    TempDatabase& tempDb() { return *db_; }
    bool isPostgres() const { return GetParam() == db::Backend::PostgreSQL; }

    std::unique_ptr<TempDatabase> db_;
    std::unique_ptr<db::Connection> conn_;
};

struct BackendName {
    std::string operator()(const ::testing::TestParamInfo<db::Backend>& info) const
    {
        return info.param == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
    }
};

} // namespace nvx::testing

#define NVX_INSTANTIATE_DB_TEST(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(nvx::testing::testBackends()),           \
                             nvx::testing::BackendName())
