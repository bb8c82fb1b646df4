// Database layer figures, side by side in one run: one row by key from an indexed
// table of 1,000,000 rows through the driver directly and through our Query, on
// SQLite and (when the test server is configured) PostgreSQL; filling and scanning
// a memory dataset of 100,000 rows.
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace nvx::db;

namespace {

// Keys run from 0 to Rows - 1, zero-padded to six digits, so this is the largest count that still
// fits NBOOK: the last key is 999999. One more row and PostgreSQL's lpad would cut 1000000 to
// 100000, a duplicate for the unique index.
constexpr int Rows = 1000000;

// Members are destroyed in reverse order, so the connection goes before the database it is open
// on; keep db declared first.
struct BigTable {
    std::unique_ptr<nvx::testing::TempDatabase> db;
    std::unique_ptr<Connection> conn;
};

// Built on first use and let go at the end of main, so that no connection outlives
// it and the big database leaves the temporary folder.
BigTable tables[2];

// Keeps one slot per backend and takes a set conn as the sign that the slot is built, so later
// lookups on that backend reuse the million rows. Callers ask for it before their timed loop,
// which keeps the build out of the figures.
BigTable& bigTable(Backend backend)
{
    BigTable& t = tables[backend == Backend::SQLite ? 0 : 1];
    if (t.conn)
        return t;
    t.db = std::make_unique<nvx::testing::TempDatabase>(backend);
    t.conn = std::make_unique<Connection>();
    t.conn->open(t.db->params());
    t.conn->exec(QStringLiteral("CREATE TABLE BIG (NBOOK VARCHAR(6) NOT NULL, TITLE VARCHAR(60), LIST NUMERIC(19,4), "
                                "QT INTEGER, DTCAD DATE)"));
    // Both branches produce the same rows by each server's own means: x = 1234 gives key 001234,
    // Titulo 1234, LIST 234.9 and QT 13.
    if (backend == Backend::SQLite)
        t.conn->exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM c WHERE x<%1-1) "
            "INSERT INTO BIG SELECT printf('%06d', x), 'Titulo ' || x, x % 500 + 0.9, x % 37, '2024-01-01' FROM c")
                             .arg(Rows));
    else
        t.conn->exec(QStringLiteral("INSERT INTO BIG SELECT lpad(x::text, 6, '0'), 'Titulo ' || x, x % 500 + 0.9, x % 37, "
                                    "DATE '2024-01-01' FROM generate_series(0, %1 - 1) AS x")
                         .arg(Rows));
    // Created after the insert, so the index is built once over the full table instead of being
    // updated row by row.
    t.conn->exec(QStringLiteral("CREATE UNIQUE INDEX BIG_NBOOK ON BIG (NBOOK)"));
    // Gives the planner statistics on the fresh table before the first lookup is timed.
    if (backend == Backend::PostgreSQL)
        t.conn->exec(QStringLiteral("ANALYZE BIG"));
    return t;
}

// The padding must match the stored keys: 42 becomes 000042. The remainder keeps the number within
// 0 to 999999, so each key exists and the lookups time hits only.
QString randomKey(std::mt19937& rng)
{
    return QStringLiteral("%1").arg(int(rng() % Rows), 6, 10, QLatin1Char('0'));
}

// The statement is prepared once; each pass then times making the key, binding, executing,
// fetching and reading two columns.
void rawLookup(benchmark::State& state, Backend backend)
{
    BigTable& t = bigTable(backend);
    QSqlQuery q(t.conn->database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select * from BIG where NBOOK=?"));
    // Same seed as in queryLookup, so both draw the same sequence of keys.
    std::mt19937 rng(42);
    for (auto _ : state) {
        q.bindValue(0, randomKey(rng));
        q.exec();
        q.next();
        // Positions follow the column order of CREATE TABLE: 1 is TITLE and 3 is QT, the two
        // fields queryLookup reads by name.
        benchmark::DoNotOptimize(q.value(1).toString());
        benchmark::DoNotOptimize(q.value(3).toInt());
        q.finish();
    }
}

void queryLookup(benchmark::State& state, Backend backend)
{
    BigTable& t = bigTable(backend);
    Query q(t.conn.get());
    q.setSql(QStringLiteral("select * from BIG where NBOOK=:nbook"));
    std::mt19937 rng(42);
    for (auto _ : state) {
        q.setParam(QStringLiteral("nbook"), randomKey(rng));
        q.open();
        benchmark::DoNotOptimize(q[QStringLiteral("TITLE")].asString());
        benchmark::DoNotOptimize(q[QStringLiteral("QT")].asInteger());
        q.close();
    }
}

// SkipWithError does not leave the calling benchmark, so callers must test error_occurred() before
// they reach bigTable.
void requirePostgres(benchmark::State& state)
{
    if (!nvx::testing::postgresConfigured())
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
}

void BM_KeyLookup_Raw_SQLite(benchmark::State& s) { rawLookup(s, Backend::SQLite); }
void BM_KeyLookup_Query_SQLite(benchmark::State& s) { queryLookup(s, Backend::SQLite); }
void BM_KeyLookup_Raw_PostgreSQL(benchmark::State& s)
{
    requirePostgres(s);
    if (!s.error_occurred())
        rawLookup(s, Backend::PostgreSQL);
}
void BM_KeyLookup_Query_PostgreSQL(benchmark::State& s)
{
    requirePostgres(s);
    if (!s.error_occurred())
        queryLookup(s, Backend::PostgreSQL);
}

void defineBuffer(MemDataSet& m)
{
    m.addField(QStringLiteral("NBOOK"), FieldType::String, 6);
    m.addField(QStringLiteral("TITULO"), FieldType::String, 75);
    m.addField(QStringLiteral("QTDE"), FieldType::Integer);
    m.addField(QStringLiteral("PRUNIT"), FieldType::Float);
    m.addField(QStringLiteral("NINT"), FieldType::Integer);
    m.setIndexFieldNames(QStringLiteral("NINT"));
    m.createDataSet();
}

// Field references are fetched once, so the loop times the row writes and not the lookups by name.
// NINT rises with i, so rows arrive already in index order.
void fill(MemDataSet& m, int rows)
{
    Field& nbook = m[QStringLiteral("NBOOK")];
    Field& titulo = m[QStringLiteral("TITULO")];
    Field& qtde = m[QStringLiteral("QTDE")];
    Field& prunit = m[QStringLiteral("PRUNIT")];
    Field& nint = m[QStringLiteral("NINT")];
    for (int i = 0; i < rows; ++i) {
        m.append();
        nbook = QString::number(i);
        titulo = QStringLiteral("Um título qualquer");
        qtde = i % 7;
        prunit = 12.5;
        nint = i + 1;
        m.post();
    }
}

void BM_MemDataSet_Fill_100k(benchmark::State& state)
{
    for (auto _ : state) {
        MemDataSet m;
        defineBuffer(m);
        fill(m, 100000);
        benchmark::DoNotOptimize(m.rowCount());
    }
}

void BM_MemDataSet_Scan_100k(benchmark::State& state)
{
    MemDataSet m;
    defineBuffer(m);
    fill(m, 100000);
    // QTDE is i % 7, so the filter drops 14,286 of the 100,000 rows and the scan visits 85,714.
    m.setFilter(QStringLiteral("QTDE<>3"));
    m.setFiltered(true);
    Field& qtde = m[QStringLiteral("QTDE")];
    Field& prunit = m[QStringLiteral("PRUNIT")];
    for (auto _ : state) {
        double total = 0;
        for (m.first(); !m.eof(); m.next())
            total += qtde.asInteger() * prunit.asFloat();
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(BM_KeyLookup_Raw_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLookup_Query_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLookup_Raw_PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLookup_Query_PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemDataSet_Fill_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemDataSet_Scan_100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A backend that was never used has null pointers here, and resetting those does nothing.
    for (BigTable& t : tables) {
        t.conn.reset();
        t.db.reset();
    }
    return 0;
}
