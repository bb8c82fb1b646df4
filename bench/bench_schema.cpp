// A fresh database with the whole declared schema, on SQLite and (when the test
// server is configured) PostgreSQL: the schema alone, and the schema with the first
// rows of an installation. The new database itself (file, CREATE DATABASE) is made
// outside the timed part.
#include "app/registro.h"
#include "core/sistema/semente.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <benchmark/benchmark.h>
#include <memory>

using namespace nvx::db;

namespace {

const Schema& wholeSchema()
{
    return nvx::esquemaCompleto();
}

void createDatabase(benchmark::State& state, Backend backend, bool seed)
{
    if (backend == Backend::PostgreSQL && !nvx::testing::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<nvx::testing::TempDatabase>(backend);
        auto conn = std::make_unique<Connection>();
        conn->open(db->params());
        state.ResumeTiming();

        SchemaUpdater(*conn, wholeSchema()).apply();
        if (seed)
            nvx::core::semeiaInstalacao(*conn, 7u);

        state.PauseTiming();
        conn.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["tables"] = double(wholeSchema().tables().size());
}

void BM_FreshSchema_SQLite(benchmark::State& s) { createDatabase(s, Backend::SQLite, false); }
void BM_FreshSchemaAndSeed_SQLite(benchmark::State& s) { createDatabase(s, Backend::SQLite, true); }
void BM_FreshSchema_PostgreSQL(benchmark::State& s) { createDatabase(s, Backend::PostgreSQL, false); }
void BM_FreshSchemaAndSeed_PostgreSQL(benchmark::State& s) { createDatabase(s, Backend::PostgreSQL, true); }

} // namespace

BENCHMARK(BM_FreshSchema_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSchemaAndSeed_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSchema_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSchemaAndSeed_PostgreSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
