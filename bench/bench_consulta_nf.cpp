// The invoice and order consult over a year of 200,000 operations with 2,000,000
// customer movement rows (sizes in NVX_BENCH_CNF_PEDIDOS), on SQLite and, when the test
// server is configured, PostgreSQL: the year's filter from the click to every row read,
// and the opening of an invoice of three orders with 300 items up to the filled
// viewer and up to the viewer's window (the data the statement compares with), each
// beside one hand-written statement returning the same rows; and the viewer's window
// created alone.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "invoicing/consulta/tfrmcnf.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "platform/testing/scriptedui.h"

#include <QChildEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Pedidos = tamanho("NVX_BENCH_CNF_PEDIDOS", 200000);
const QDate Inicio(2026, 1, 1), Fim(2026, 12, 31);
// The invoice of three orders, after the year's orders.
const int Nota = 9999999;

nvx::bench::BaseBench bases[2];

// Orders 1 .. Pedidos over the year, every other one invoiced with its document row;
// ten movement rows an order. Three more orders of one invoice with 100 items each.
void preenche(db::Connection& c)
{
    const db::Dialect& d = c.dialect();
    c.beginTransaction();
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('000123', 'C', 'COLEGIO MODELO', 'SP')"));
    c.exec(QStringLiteral("insert into livros (nbook, title, author, list) values ('000101', 'LIVRO', 'AUTOR', 50)"));
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial, nf, serie, tpnf, es, tipo)"
                          " with recursive s(n) as (select 1 union all select n+1 from s where n < %1)"
                          " select n, '2', '000123', 'R$', 100, %2, '001', case when n % 2 = 0 then n else null end,"
                          " '1', 'NE', 'S', 'C' from s")
               .arg(Pedidos)
               .arg(d.addDays(d.dateLiteral(Inicio), QStringLiteral("(n % 365)"))));
    c.exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, cliforn, tipocf, nossanf, statusnf)"
                          " select nped, nf, serie, tpnf, es, filial, cliforn, 'CL', %1, 0 from ctr where nf is not null")
               .arg(d.boolLiteral(true)));
    for (int k = 1; k <= 3; ++k)
        c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial, nf, serie, tpnf, es, tipo)"
                              " values (?, '2', '000123', 'R$', 100, ?, '001', ?, '1', 'NE', 'S', 'C')"),
               {Pedidos + k, QDateTime(Fim, QTime(0, 0)), Nota});
    c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, vlvenda, filial) select c.nped, '000101',"
                          " k.k, 50, 45, 45 * k.k, '001' from ctr c cross join (select 1 as k union all select 2 union all"
                          " select 3 union all select 4 union all select 5 union all select 6 union all select 7 union all"
                          " select 8 union all select 9 union all select 10) k where c.nped <= %1")
               .arg(Pedidos));
    c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, vlvenda, filial)"
                          " with recursive s(n) as (select 0 union all select n+1 from s where n < 299)"
                          " select %1 + 1 + n % 3, '000101', 1, 50, 45, 45, '001' from s")
               .arg(Pedidos));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// The consult with the viewer filled and left unshown; it notes when the viewer's
// window began to be built (the first widget given to the consult during an opening).
class Consulta : public invoicing::TFrmCNF {
public:
    using Relogio = std::chrono::steady_clock;
    int itens = 0;
    bool medindo = false;
    Relogio::time_point visorIniciado;

protected:
    void MostraVisualizador(invoicing::TFrmVisPed&, bool) override { itens = core::DM->AuxPed.recordCount(); }
    void childEvent(QChildEvent* e) override
    {
        if (medindo && e->added() && e->child()->isWidgetType()) {
            visorIniciado = Relogio::now();
            medindo = false;
        }
        invoicing::TFrmCNF::childEvent(e);
    }
};

// From the click to the grid showing its first rows, or (`todas`) to every row read.
void filtro(benchmark::State& state, db::Backend backend, bool todas)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    Consulta f;
    f.dtInicio->setDate(Inicio);
    f.dtFim->setDate(Fim);
    for (auto _ : state) {
        f.BtnFiltrarClick();
        if (todas)
            benchmark::DoNotOptimize(f.AxCtr.recordCount());
    }
    state.counters["linhas"] = f.AxCtr.recordCount();
}

void filtroDriver(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[nvx::bench::motor(backend)].conn;
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl,"
                                 " ctr.fpg, ctr.vlped, ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso, ctr.pliq,"
                                 " ctr.op, ctr.bx, ctr.cliforn, ctr.vendedor, ctr.comissao, cl.nome, cl.cgc, cl.cidade,"
                                 " cl.estado, nf.statusnf from ctr left join cliforn cl on ctr.cliforn=cl.codigo and cl.tipo=?"
                                 " left join nfiscal nf on ctr.nped=nf.nped where exists (select 1 from movcli m where"
                                 " m.nped=ctr.nped) and ctr.dtped>=? and ctr.dtped<? and ctr.filial=? order by ctr.nped"));
        nvx::bench::exige(q, {QStringLiteral("C"), Inicio, Fim.addDays(1), QStringLiteral("001")});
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

// From the click to the filled viewer or (`dados`, with manual time) to the viewer's
// window beginning to be built: the opening's data alone, as the hand-written
// statement compares, every order's items, totals and notes read.
void abertura(benchmark::State& state, db::Backend backend, bool dados)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    Consulta f;
    f.Ped->setText(QString::number(Pedidos + 2));
    f.BtnFiltrarClick();
    for (auto _ : state) {
        f.medindo = dados;
        const auto inicio = Consulta::Relogio::now();
        f.BtnVis->click();
        if (!dados)
            continue;
        if (f.medindo) {
            state.SkipWithError("the viewer was not built");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(f.visorIniciado - inicio).count());
    }
    state.counters["itens"] = f.itens;
}

void aberturaDriver(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[nvx::bench::motor(backend)].conn;
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select mov.*, l.title, l.author, l.edition, l.ano, l.isbn1 from ctr c inner join movcli mov"
                                 " on (mov.nped=c.nped) left join livros l on (l.nbook=mov.nbook) where c.cliforn=? and"
                                 " c.nf=? and c.tpnf=? and c.serie=? and c.filial=? and c.es=? order by c.nped, mov.nreg"));
        nvx::bench::exige(q, {QStringLiteral("000123"), Nota, QStringLiteral("NE"), QStringLiteral("1"),
                              QStringLiteral("001"), QStringLiteral("S")});
        linhas = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            for (int k = 0; k < colunas; ++k)
                benchmark::DoNotOptimize(q.value(k));
            ++linhas;
        }
    }
    state.counters["itens"] = linhas;
}

// The viewer's window alone, created empty: the part of the opening that no statement does.
void visor(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    for (auto _ : state) {
        invoicing::TFrmVisPed v;
        benchmark::DoNotOptimize(&v);
    }
}

} // namespace

BENCHMARK_CAPTURE(visor, SQLite_visor, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtro, SQLite_ano_grade, db::Backend::SQLite, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtro, SQLite_ano_todas, db::Backend::SQLite, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtroDriver, SQLite_ano_driver, db::Backend::SQLite)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(abertura, SQLite_nota_300_itens, db::Backend::SQLite, false)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(abertura, SQLite_nota_300_itens_dados, db::Backend::SQLite, true)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(aberturaDriver, SQLite_nota_300_itens_driver, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtro, PostgreSQL_ano_grade, db::Backend::PostgreSQL, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtro, PostgreSQL_ano_todas, db::Backend::PostgreSQL, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filtroDriver, PostgreSQL_ano_driver, db::Backend::PostgreSQL)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(abertura, PostgreSQL_nota_300_itens, db::Backend::PostgreSQL, false)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(abertura, PostgreSQL_nota_300_itens_dados, db::Backend::PostgreSQL, true)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(aberturaDriver, PostgreSQL_nota_300_itens_driver, db::Backend::PostgreSQL)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
