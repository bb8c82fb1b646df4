// The boleto print screen's four searches over a large receivables base (2,000,000
// MOVFIN rows by default, size in NVX_BENCH_MOVFIN: four instalments an order, half
// of them boletos, a third open), on SQLite and, when the test server is configured,
// PostgreSQL. Timed side by side: "&Filtrar" by order, invoice, bank number and
// customer, from the click to the filled list, and the same statement read through
// the raw driver.
#include "bench/basebench.h"
#include "bench/movfinbench.h"
#include "core/testing/esquemas.h"
#include "platform/testing/scriptedui.h"
#include "receivables/tfrmimpbolav.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Linhas = tamanho("NVX_BENCH_MOVFIN", 2000000);
const int Clientes = 50000;

nvx::bench::BaseBench bases[2];

// The generated instalments (see movfinbench.h) and the customer 000004 of order 3.
void preenche(db::Connection& c)
{
    c.beginTransaction();
    nvx::bench::preencheMovfin(c, Linhas, Clientes);
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000004', 'C', 'MARIA')"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

struct Busca {
    const char* campo;
    const char* valor;
    const char* condicao;
};
// Order 3 holds row 12, the open boleto of its customer 000004.
const Busca Buscas[] = {{"Ped", "3", "nped=?"},
                        {"NF", "100003", "nf=?"},
                        {"Boleto", "000000000012", "nrobanco=?"},
                        {"DBCF", "000004", "cliforn=?"}};

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void tela(benchmark::State& state, db::Backend backend, int i)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    receivables::TFrmImpBolAv f;
    f.findChild<QLineEdit*>(QString::fromLatin1(Buscas[i].campo))->setText(QString::fromLatin1(Buscas[i].valor));
    for (auto _ : state)
        f.BtnFiltrarClick();
    state.counters["linhas"] = f.Fin.recordCount();
}

void driver(benchmark::State& state, db::Backend backend, int i)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    const bool numero = i < 2;
    const QVariant valor = numero ? QVariant(QString::fromLatin1(Buscas[i].valor).toLongLong())
                                  : QVariant(QString::fromLatin1(Buscas[i].valor));
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from movfin where %1 and fpg='BR' and baixa='N' and filial=?"
                                 " order by nf, compl, nped")
                      .arg(QString::fromLatin1(Buscas[i].condicao)));
        nvx::bench::exige(q, {valor, QStringLiteral("001")});
        linhas = 0;
        while (q.next()) {
            for (int k = 0; k < q.record().count(); ++k)
                benchmark::DoNotOptimize(q.value(k));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}

} // namespace

#define NVX_BUSCA(nome, i)                                                                                             \
    BENCHMARK_CAPTURE(tela, SQLite_##nome, db::Backend::SQLite, i)->Iterations(20)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(driver, SQLite_##nome##_driver, db::Backend::SQLite, i)->Iterations(20)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(tela, PostgreSQL_##nome, db::Backend::PostgreSQL, i)->Iterations(20)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(driver, PostgreSQL_##nome##_driver, db::Backend::PostgreSQL, i)->Iterations(20)->Unit(benchmark::kMillisecond)

NVX_BUSCA(pedido, 0);
NVX_BUSCA(nota, 1);
NVX_BUSCA(boleto, 2);
NVX_BUSCA(cliente, 3);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
