// The found-products list over a large result: 100,000 products in LvEst (the
// search's statement with the branch's stock and the publisher), on SQLite and,
// when the test server is configured, PostgreSQL. Timed: showing the list with its
// first screen painted, going to the last row (reading the whole result) and
// painting it, marking every row, and walking the marked rows through the filter.
// Painting reads only the rows on screen, and each publisher's name once, so showing
// the list does not grow with the result.
#include "app/registro.h"
#include "bench/basebench.h"
#include "catalog/tfrmcons.h"
#include "core/bib/bib_busca.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

using namespace nvx;

namespace {

// Zero, a negative value or text that is not a number falls back to 100000, since
// qEnvironmentVariableIntValue gives 0 when it cannot convert.
const int Produtos = qEnvironmentVariableIntValue("NVX_BENCH_PRODUTOS") > 0
                         ? qEnvironmentVariableIntValue("NVX_BENCH_PRODUTOS")
                         : 100000;

using Base = nvx::bench::BaseBench;

// Shared by prepara, which hands it to abreBase, and by main, which hands it to rodaBenchmarks.
Base bases[2];

// Leaves LvEst newly opened on the search, before its rows are read by the list. On false LvEst
// has not been touched, and the caller must return without timing.
bool prepara(benchmark::State& state, db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const bool aberta = nvx::bench::abreBase(state, backend, bases, esquemaCompleto(), [&](db::Connection& c) {
        const QString x = pg ? QStringLiteral("x::text") : QStringLiteral("x");
        // Both forms pad to six digits, so 42 gives '000042' on either engine and the codes match
        // across the three tables.
        const QString codigo = pg ? QStringLiteral("lpad(x::text, 6, '0')") : QStringLiteral("printf('%06d', x)");
        // Product 742 gets publisher 742 % 300 = 142, '000142'. CLIFORN takes its codes from this
        // same expression, so each product finds its publisher, even with fewer than 300 products.
        const QString editora = pg ? QStringLiteral("lpad((x % 300)::text, 6, '0')")
                                   : QStringLiteral("printf('%06d', x % 300)");
        // generate_series includes both ends, hence the - 1: x runs from 0 to Produtos - 1, as in
        // the recursive n used on SQLite.
        const QString serie = pg ? QStringLiteral(" FROM generate_series(0, %1 - 1) AS x").arg(Produtos)
                                 : QStringLiteral(" FROM n");
        const QString com = pg ? QString()
                               : QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM n WHERE "
                                                "x<%1-1) ")
                                     .arg(Produtos);
        c.beginTransaction();
        c.exec(com + QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) SELECT ") + editora
               + QStringLiteral(", 'F', 'EDITORA ' || ") + x + QStringLiteral(", 'ED' || ") + x + serie
               + QStringLiteral(" WHERE x < 300"));
        // The number in TITLE is not padded, so the order by title is that of text: 'TITULO 10'
        // comes before 'TITULO 2'.
        c.exec(com + QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, "
                                    "EDITION, ANO, SELLPR, LIST, MOEDA, DI, ATIVO, STATCD, BINDING) SELECT ")
               + codigo + QStringLiteral(", '978' || ") + codigo + QStringLiteral(", 'AUTOR ' || ") + x
               + QStringLiteral(", 'TITULO ' || ") + x + QStringLiteral(", ") + editora + QStringLiteral(", ")
               + editora + QStringLiteral(", '1', '2001', 10, 12, 'R$', 'D', true, 'N', 'P'") + serie);
        // DISP goes from 0 to 6, so one product in seven has no stock. The branch must be the one
        // given to LvEst's filial parameter below.
        c.exec(com + QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, LOCEST) SELECT ") + codigo
               + QStringLiteral(", '001', x % 7, 0, 'E1'") + serie);
        c.commit();
    });
    if (!aberta)
        return false;
    core::principal().vFilial = QStringLiteral("001");
    auto& lv = core::DM->LvEst;
    lv.close();
    lv.setSql(Bib::SelectLvEst(QStringLiteral(" left join")) + QStringLiteral(" order by lv.title"));
    lv.setParam(QStringLiteral("filial"), QStringLiteral("001"));
    lv.open();
    return true;
}

enum class Passo { Abre, UltimaLinha, MarcaTodos, Varre };

// Only the step named by passo is timed; building, preparing and destroying the form happen with
// the clock paused.
void lista(benchmark::State& state, db::Backend backend, Passo passo)
{
    if (!prepara(state, backend))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        // Reopening gives the last-row step unread rows again; after one full read the next
        // iteration would have nothing left to fetch.
        if (passo != Passo::Abre)
            prepara(state, backend);
        auto f = std::make_unique<catalog::TFrmCons>();
        // A fixed size keeps the number of painted rows the same in each run.
        f->resize(900, 520);
        if (passo != Passo::Abre) {
            f->show();
            // The first screen is painted here, untimed, so the later steps do not pay for it.
            benchmark::DoNotOptimize(f->Grd->viewport()->grab());
        }
        state.ResumeTiming();
        switch (passo) {
        case Passo::Abre:
            f->show();
            // show alone may leave the painting to the event loop; grab renders the viewport at
            // once, inside the timing.
            benchmark::DoNotOptimize(f->Grd->viewport()->grab());
            break;
        case Passo::UltimaLinha:
            // Ctrl+End: the grid reads the rest of the result, then paints the last screen.
            while (f->Grd->model()->canFetchMore(QModelIndex()))
                f->Grd->model()->fetchMore(QModelIndex());
            // Must follow the fetching, because the bottom is the last row the model holds so far.
            f->Grd->scrollToBottom();
            benchmark::DoNotOptimize(f->Grd->viewport()->grab());
            break;
        case Passo::MarcaTodos:
            f->BtnMTodosClick();
            break;
        case Passo::Varre: {
            // The marking is inside the timing too, so this figure covers MarcaTodos plus the
            // walk.
            f->BtnMTodosClick();
            auto& lv = core::DM->LvEst;
            int n = 0;
            lv.setFiltered(true);
            for (lv.first(); !lv.eof(); lv.next())
                ++n;
            // LvEst belongs to DM and outlives the form, so the filter is taken off before the
            // next use.
            lv.setFiltered(false);
            benchmark::DoNotOptimize(n);
            break;
        }
        }
        state.PauseTiming();
        f.reset();
        // The clock must be running when the loop comes round, as each iteration begins by pausing
        // it.
        state.ResumeTiming();
    }
}

// NVX_LISTA(MostraLista, Abre) defines and registers BM_MostraLista_SQLite and
// BM_MostraLista_PostgreSQL, both running Passo::Abre. The fixed five iterations keep the library
// from choosing a count by itself, which would repeat the costly untimed preparation.
#define NVX_LISTA(nome, passo)                                                                                   \
    void BM_##nome##_SQLite(benchmark::State& s) { lista(s, db::Backend::SQLite, Passo::passo); }               \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { lista(s, db::Backend::PostgreSQL, Passo::passo); }       \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);                                 \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);

NVX_LISTA(MostraLista, Abre)
NVX_LISTA(UltimaLinha, UltimaLinha)
NVX_LISTA(MarcaTodos, MarcaTodos)
NVX_LISTA(VarreMarcados, Varre)

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
