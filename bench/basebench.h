#pragma once
// What the benchmarks over a generated database share: the database with its
// connection and data module, and the main routine that frees them before the
// program ends (the connections must close while the SQL layer is still there).
#include "bench/repouso.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace nvx::bench {

struct BaseBench {
    std::unique_ptr<nvx::testing::TempDatabase> db;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM> dm;
};

// The generated base of `backend`: made on first use with the tables of `schema` and
// filled by `preenche` (given the connection), then the data module points at it.
// False, with the benchmark skipped, when no PostgreSQL server is configured.
template <class Preenche>
bool abreBase(benchmark::State& state, db::Backend backend, std::span<BaseBench> bases, const db::Schema& schema,
              Preenche&& preenche)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    if (pg && !nvx::testing::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return false;
    }
    BaseBench& b = bases[pg ? 1 : 0];
    if (!b.conn) {
        b.db = std::make_unique<nvx::testing::TempDatabase>(backend, schema);
        b.conn = std::make_unique<db::Connection>();
        b.conn->open(b.db->params());
        b.conn->setSchema(&schema);
        preenche(*b.conn);
        baseEmRepouso(*b.conn);
        b.dm = std::make_unique<core::TDM>(*b.conn);
    }
    core::DM = b.dm.get();
    return true;
}

// abreBase, with the program working for branch "001".
template <class Preenche>
bool abreBaseNaFilial(benchmark::State& state, db::Backend backend, std::span<BaseBench> bases,
                      const db::Schema& schema, Preenche&& preenche)
{
    if (!abreBase(state, backend, bases, schema, std::forward<Preenche>(preenche)))
        return false;
    core::principal().vFilial = QStringLiteral("001");
    return true;
}

// abreBaseNaFilial, as a workstation of that branch: user BENCH and the server's clock.
template <class Preenche>
bool abreBaseNaEstacao(benchmark::State& state, db::Backend backend, std::span<BaseBench> bases,
                       const db::Schema& schema, Preenche&& preenche)
{
    if (!abreBaseNaFilial(state, backend, bases, schema, std::forward<Preenche>(preenche)))
        return false;
    core::Principal& p = core::principal();
    p.vUsuario = QStringLiteral("BENCH");
    p.fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(core::DM->connection());
    return true;
}

// A size from the environment variable, or the default.
inline int tamanho(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}

// The pieces of a fill statement that generates rows x = 0 .. n-1: the prefix
// (a recursive table on SQLite), the FROM clause, and a six-digit code of an
// expression.
struct Gerador {
    bool pg = false;
    QString com(qint64 n) const
    {
        return pg ? QString()
                  : QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM n WHERE x<%1-1) ").arg(n);
    }
    QString serie(qint64 n) const
    {
        return pg ? QStringLiteral(" FROM generate_series(0, %1 - 1) AS x").arg(n) : QStringLiteral(" FROM n");
    }
    // Runs `insercao` ("INSERT INTO T (A, B)") over the rows of `selecao` for x = 0 .. n-1.
    void insere(db::Connection& c, qint64 n, const QString& insercao, const QString& selecao) const
    {
        c.exec(com(n) + insercao + QStringLiteral(" SELECT ") + selecao + serie(n));
    }
    QString codigo(const QString& expr) const
    {
        return pg ? QStringLiteral("lpad((%1)::text, 6, '0')").arg(expr) : QStringLiteral("printf('%06d', %1)").arg(expr);
    }
};

// Runs the prepared `q` straight through the driver with `valores` bound by
// position; throws with the driver's message when it fails.
inline void exige(QSqlQuery& q, const QVariantList& valores = {})
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Times `passo` once an iteration, after the untimed `antes`; the mean in seconds.
// A step that fails (a message or an exception) skips the benchmark with it.
template <class Antes, class Passo>
double mede(benchmark::State& state, Antes&& antes, Passo&& passo)
{
    double total = 0;
    for (auto _ : state) {
        antes();
        QString erro;
        const auto inicio = std::chrono::steady_clock::now();
        try {
            erro = passo();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (!erro.isEmpty()) {
            state.SkipWithError(erro.toStdString().c_str());
            return 0;
        }
        state.SetIterationTime(s);
        total += s;
    }
    return total / double(state.iterations());
}

// 0 for SQLite, 1 for PostgreSQL: the index of an engine's figures.
inline int motor(db::Backend backend)
{
    return backend == db::Backend::PostgreSQL ? 1 : 0;
}

// The whole run's mean over the part's, as the counter `nome`, once both are known.
inline void razao(benchmark::State& state, const char* nome, double todo, double parte)
{
    if (parte > 0 && todo > 0)
        state.counters[nome] = todo / parte;
}

// The step `passo` with the engine it ran on: "Passo/SQLite", "Passo/PostgreSQL".
inline std::string comMotor(const char* passo, db::Backend backend)
{
    return std::string(passo) + (backend == db::Backend::PostgreSQL ? "/PostgreSQL" : "/SQLite");
}

// Runs `passo` once an iteration after the untimed `antes`, timing only `passo`, and
// records its mean in milliseconds as medidas[chave]. One run first, not timed, reads
// the base into the caches as a working server holds it.
template <class Antes, class Passo>
void medeAquecido(benchmark::State& state, std::map<std::string, double>& medidas, const std::string& chave,
                  Antes&& antes, Passo&& passo)
{
    antes();
    passo();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        antes();
        const auto inicio = std::chrono::steady_clock::now();
        state.ResumeTiming();
        passo();
        state.PauseTiming();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        ++n;
        state.ResumeTiming();
    }
    medidas[chave] = n ? total / n : 0;
}

// Runs the benchmarks, then `depois` (the closing figures), then frees the bases.
inline int rodaBenchmarks(int argc, char** argv, std::span<BaseBench> bases, const std::function<void()>& depois = {})
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (depois)
        depois();
    core::DM = nullptr;
    for (BaseBench& b : bases) {
        b.dm.reset();
        b.conn.reset();
        b.db.reset();
    }
    return 0;
}

} // namespace nvx::bench

// A comparison on one engine: the part alone (`n1` iterations), then the whole run
// (`n2`), timed by hand in milliseconds, the run reading the part's figure.
#define NVX_BENCH_COMPARA(Parte, Todo, motor, n1, n2)                                                                \
    BENCHMARK_CAPTURE(Parte, motor, db::Backend::motor)->Iterations(n1)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(Todo, motor, db::Backend::motor)->Iterations(n2)->UseManualTime()->Unit(benchmark::kMillisecond)

// `chamada(state, backend)` as BM_nome_SQLite and BM_nome_PostgreSQL, five iterations each.
#define NVX_BENCH_MOTORES(nome, chamada)                                                                         \
    void BM_##nome##_SQLite(benchmark::State& s) { chamada(s, db::Backend::SQLite); }                           \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { chamada(s, db::Backend::PostgreSQL); }                   \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);                                 \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5)
