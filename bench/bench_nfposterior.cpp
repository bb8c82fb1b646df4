// The posterior-invoice listing of one month holding 20,000 sales without invoice, in
// a year's base of 200,000 operations with 2,000,000 customer movement rows (sizes in
// NVX_BENCH_NFPOS_PEDIDOS and NVX_BENCH_NFPOS_MES), on SQLite and, when the test
// server is configured, PostgreSQL. Timed side by side: "Fil&trar" from the click to
// the filled and named list, and the same statement read through the raw driver.
#include "bench/basebench.h"
#include "core/forms/listamarcacao.h"
#include "core/testing/esquemas.h"
#include "invoicing/posterior/tfrmnfpos.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Pedidos = tamanho("NVX_BENCH_NFPOS_PEDIDOS", 200000);
const int NoMes = tamanho("NVX_BENCH_NFPOS_MES", 20000);
const QDate Inicio(2026, 6, 1), Fim(2026, 6, 30);

nvx::bench::BaseBench bases[2];

// Orders 1 .. NoMes in June without invoice; the others spread over the year's other
// days, invoiced. Ten movement rows an order.
void preenche(db::Connection& c)
{
    const db::Dialect& d = c.dialect();
    c.beginTransaction();
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('000123', 'C', 'COLEGIO MODELO', 'SP')"));
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial, nf)"
                          " with recursive s(n) as (select 1 union all select n+1 from s where n < %1)"
                          " select n, '2', '000123', 'BR', 100, case when n <= %2 then %3 else %4 end, '001',"
                          " case when n <= %2 then null else n end from s")
               .arg(Pedidos)
               .arg(NoMes)
               .arg(d.addDays(d.dateLiteral(Inicio), QStringLiteral("(n % 30)")),
                    d.addDays(d.dateLiteral(QDate(2026, 1, 1)), QStringLiteral("(n % 150)"))));
    c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, filial) select c.nped, '000101', k.k, '001' from ctr c"
                          " cross join (select 1 as k union all select 2 union all select 3 union all select 4 union all"
                          " select 5 union all select 6 union all select 7 union all select 8 union all select 9"
                          " union all select 10) k"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void tela(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    invoicing::TFrmNFPos f;
    f.dtInicio->setDate(Inicio);
    f.dtFim->setDate(Fim);
    for (auto _ : state)
        f.Listar();
    state.counters["linhas"] = f.Lista->Lista.recordCount();
}

void driver(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl,"
                                 " ctr.fpg, ctr.vlped, ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso, ctr.pliq,"
                                 " ctr.op, ctr.bx, ctr.cliforn, ctr.vendedor, ctr.comissao, cl.nome, cl.cgc, cl.cidade,"
                                 " cl.estado, nf.statusnf from ctr left join cliforn cl on ctr.cliforn=cl.codigo and cl.tipo=?"
                                 " left join nfiscal nf on ctr.nped=nf.nped where exists (select 1 from movcli m where"
                                 " m.nped=ctr.nped) and ctr.dtped between ? and ? and ctr.op<>'0' and (ctr.bx is null or"
                                 " ctr.bx<>'0') and (ctr.nf is null or ctr.nf=0) and ctr.filial=? order by ctr.nped"));
        nvx::bench::exige(q, {QStringLiteral("C"), c.dialect().isoDate(Inicio), c.dialect().isoDate(Fim), QStringLiteral("001")});
        linhas = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            for (int k = 0; k < colunas; ++k)
                benchmark::DoNotOptimize(q.value(k));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}

} // namespace

BENCHMARK_CAPTURE(tela, SQLite_listagem, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(driver, SQLite_listagem_driver, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tela, PostgreSQL_listagem, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(driver, PostgreSQL_listagem_driver, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
