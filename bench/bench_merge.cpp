// The product merge over a large catalog: products in LIVROS and movement rows spread
// over the merged tables (NBOOK indexed everywhere), on SQLite and, when the test
// server is configured, PostgreSQL. Timed side by side: one merge of a product with
// 1,000 movements and stock in two branches through JuntarLv, and the same statements
// run through the raw driver in one transaction. Sizes: NVX_BENCH_PRODUTOS
// (default 1,000,000) and NVX_BENCH_MOVIMENTOS (default 5,000,000).
#include "bench/basebench.h"
#include "catalog/juncaoprodutos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Produtos = tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Movimentos = tamanho("NVX_BENCH_MOVIMENTOS", 5000000);
constexpr int Pares = 120;           // merge pairs prepared for each of the two ways
constexpr int MovimentosDoPar = 1000;

// The merged tables and the share of the movement rows each gets.
const std::pair<const char*, int> kTabelas[] = {
    {"MOVCLI", 30}, {"MOVFOR", 10}, {"MOVFIL", 5}, {"RESERVA", 5}, {"ORC", 15}, {"PEDFOR", 10}, {"PEDFIL", 5},
    {"INVOICE", 2}, {"LISTA", 3},   {"MOVEST", 10}, {"MOVEST_CSG", 0}, {"EST_CORTE", 0}, {"EST_CORTE_CSG", 0},
    {"EST_ANUAL", 0}, {"AXRECLV", 2}, {"AXATPED", 2}, {"DIFPED", 1}};

using Base = nvx::bench::BaseBench;
Base bases[2];
int proximoPar[2][2];

QString par(int i, char lado)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(lado)).arg(i, 5, 10, QLatin1Char('0'));
}

void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto serie = [&](qint64 n) { return g.serie(n); };
    const auto com = [&](qint64 n) { return g.com(n); };
    const auto codigo = [&](const QString& expr) { return g.codigo(expr); };
    c.beginTransaction();
    c.exec(com(Produtos) + QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, LIST, SELLPR) SELECT ") + codigo(QStringLiteral("x"))
           + QStringLiteral(", 'TITULO ' || x, 10, 9") + serie(Produtos));
    c.exec(com(Produtos) + QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DI) SELECT ") + codigo(QStringLiteral("x"))
           + QStringLiteral(", '001', x % 7, 'D'") + serie(Produtos));
    for (const auto& [tabela, parte] : kTabelas) {
        const int n = int(qint64(Movimentos) * parte / 100);
        if (n > 0)
            c.exec(com(n) + QStringLiteral("INSERT INTO %1 (NBOOK) SELECT ").arg(QString::fromLatin1(tabela))
                   + codigo(QStringLiteral("(%1 * 7919) % %2").arg(pg ? QStringLiteral("x::bigint") : QStringLiteral("x")).arg(Produtos))
                   + serie(n));
    }
    // The merge pairs: each excluded product with 1,000 movements and stock in two branches.
    for (int i = 0; i < 2 * Pares; ++i) {
        const QString a = par(i, 'A'), b = par(i, 'B');
        c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE) VALUES (?, 'A'), (?, 'B')"), {a, b});
        c.exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP) VALUES (?, '001', 3), (?, '002', 4), (?, '001', 5)"),
               {a, a, b});
        c.exec(com(MovimentosDoPar * 7 / 10) + QStringLiteral("INSERT INTO MOVCLI (NBOOK) SELECT '%1'").arg(a)
               + serie(MovimentosDoPar * 7 / 10));
        c.exec(com(MovimentosDoPar * 3 / 10) + QStringLiteral("INSERT INTO MOVFOR (NBOOK) SELECT '%1'").arg(a)
               + serie(MovimentosDoPar * 3 / 10));
    }
    c.commit();
    for (const auto& [tabela, parte] : kTabelas)
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS BENCH_%1_NBOOK ON %1 (NBOOK)").arg(QString::fromLatin1(tabela)));
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void exige(QSqlQuery& q, const QString& sql, const QVariantList& valores)
{
    q.prepare(sql);
    nvx::bench::exige(q, valores);
}

// The merge's own statements for this data, straight through the driver.
void juntaCru(db::Connection& c, const QString& a, const QString& b)
{
    QSqlDatabase base = c.database();
    base.transaction();
    QSqlQuery q(base);
    for (const auto& [tabela, parte] : kTabelas)
        exige(q, QStringLiteral("update %1 set nbook=? where nbook=?").arg(QString::fromLatin1(tabela)), {b, a});
    exige(q, QStringLiteral("update estoque set disp=coalesce(disp,0)+?, dtatu=?, atualizar='S' where nbook=? and filial=?"),
          {3, QDateTime::currentDateTime(), b, QStringLiteral("001")});
    exige(q, QStringLiteral("insert into estoque (nbook, filial, di, disp, dtatu, atualizar) values (?,?,'D',?,?,'S')"),
          {b, QStringLiteral("002"), 4, QDateTime::currentDateTime()});
    exige(q, QStringLiteral("delete from estoque where nbook=?"), {a});
    exige(q, QStringLiteral("update livros set cadlocal='S' where nbook=?"), {b});
    base.commit();
}

void junta(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    const int e = backend == db::Backend::PostgreSQL ? 1 : 0;
    db::Connection& c = *bases[e].conn;
    // The server clock of the run, on this connection while the benchmark runs.
    core::principal().fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    for (auto _ : state) {
        int& i = proximoPar[e][cru ? 1 : 0];
        const int n = (cru ? Pares : 0) + (i++ % Pares);
        if (cru)
            juntaCru(c, par(n, 'A'), par(n, 'B'));
        else
            catalog::JuntarLv(par(n, 'A'), par(n, 'B'));
    }
    core::principal().fDataHoraServidor.reset();
}

BENCHMARK_CAPTURE(junta, SQLite_JuntarLv, db::Backend::SQLite, false)->Iterations(Pares)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(junta, SQLite_driver, db::Backend::SQLite, true)->Iterations(Pares)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(junta, PostgreSQL_JuntarLv, db::Backend::PostgreSQL, false)->Iterations(Pares)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(junta, PostgreSQL_driver, db::Backend::PostgreSQL, true)->Iterations(Pares)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
