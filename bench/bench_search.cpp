// The book search over a catalog of 1,000,000 products with their stock rows, on
// SQLite and (when the test server is configured) PostgreSQL, side by side in one
// run: by book code, by ISBN, by title prefix, by author ("begins with" on the short
// author or "contains" on the full one) and by title words, each through
// PesquisaLivros (count and first page of the result); the last three also as the
// same condition without the search indexes, the plain LIKE scan they replace. The
// search screen's criteria search by author ("contains" on the full author) and by
// title words is measured from the click on "&Pesquisar" to the found products in
// LvEst, the screen created once and driven offscreen; its condition is the shared
// search's, so the same plain scans are its baseline.
//
// The catalog is built once per engine outside the timed part: the rows in bulk with
// the search indexes dropped, then the schema update that puts them back (its time
// goes to the standard error output).
#include "app/registro.h"
#include "catalog/catalogodemo.h"
#include "catalog/tfrmcadlv.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/gruporadio.h"
#include "bench/basebench.h"
#include "core/bib/bib_busca.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/ui/ui.h"
#include "platform/testing/uisemescolha.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

using namespace nvx;

namespace {

// The catalog's size; NVX_BENCH_PRODUTOS makes a smaller one for a quick look.
const int Produtos = qEnvironmentVariableIntValue("NVX_BENCH_PRODUTOS") > 0
                         ? qEnvironmentVariableIntValue("NVX_BENCH_PRODUTOS")
                         : 1000000;

using Catalogo = nvx::bench::BaseBench;
namespace demo = nvx::catalog::catalogodemo;

// One catalog per engine, built on first use and freed before the program ends (the
// connections must close while the SQL layer is still there).
Catalogo prontos[2];

Catalogo* catalogo(db::Backend backend)
{
    Catalogo& k = prontos[backend == db::Backend::SQLite ? 0 : 1];
    if (!k.conn) {
        const bool pg = backend == db::Backend::PostgreSQL;
        k.db = std::make_unique<nvx::testing::TempDatabase>(backend, esquemaCompleto());
        k.conn = std::make_unique<db::Connection>();
        k.conn->open(k.db->params());
        k.conn->setSchema(&esquemaCompleto());
        const demo::Tempos t = demo::geraCatalogo(*k.conn, Produtos, esquemaCompleto());
        // The server's statistics, as its autovacuum keeps them; SQLite runs without any.
        if (pg)
            k.conn->exec(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "%s: %d products and stock rows in %.1f s; search indexes built in %.1f s\n",
                     pg ? "PostgreSQL" : "SQLite", Produtos, t.carga, t.indices);
        k.dm = std::make_unique<core::TDM>(*k.conn);
    }
    core::DM = k.dm.get();
    core::principal().vFilial = QStringLiteral("001");
    return &k;
}

// Above 200 matches the search asks; the benchmark always goes on.
class SempreSim : public nvx::testing::UiSemEscolha {
public:
    nvx::ui::Button message(const QString&, const QString&, nvx::ui::Icon, int buttons, nvx::ui::Button) override
    {
        return buttons & nvx::ui::Yes ? nvx::ui::Yes : nvx::ui::Ok;
    }
    int runModal(QDialog&) override { return 0; }
};

struct Busca {
    QString codigo, autor, titulo;
    bool porPalavras = false;
};

enum class Tipo { Codigo, Isbn, TituloPrefixo, Autor, TituloPalavras, TituloCurto, AutorCurto };

// Different inputs at every iteration, taken from rows spread over the catalog that
// the default mode shows (every 50th row is out of print without stock or inactive).
Busca busca(Tipo tipo, std::mt19937& rng)
{
    quint64 x = rng() % Produtos;
    while (x % 50 == 0)
        x = rng() % Produtos;
    switch (tipo) {
    case Tipo::Codigo: return {QStringLiteral("%1").arg(x, 6, 10, QLatin1Char('0')), {}, {}};
    case Tipo::Isbn: return {QStringLiteral("978%1").arg(x, 10, 10, QLatin1Char('0')), {}, {}};
    case Tipo::TituloPrefixo: return {{}, {}, demo::palavraTitulo(x, 0)};
    case Tipo::Autor: return {{}, demo::sobrenome(x), {}};
    case Tipo::TituloPalavras:
        return {{}, {}, demo::palavraTitulo(x, 0) + QStringLiteral(" E ") + demo::palavraTitulo(x, 2), true};
    // What a clerk types first: the start of a title (one in 400 titles, 2,500 rows
    // here), a piece of a surname (about as many).
    case Tipo::TituloCurto: return {{}, {}, demo::palavraTitulo(x, 0).left(4)};
    case Tipo::AutorCurto: return {{}, demo::sobrenome(x).mid(1, 4), {}};
    }
    return {};
}

// True (the measure skipped) for PostgreSQL when no test server is configured.
bool semServidor(benchmark::State& state, db::Backend backend)
{
    if (backend != db::Backend::PostgreSQL || nvx::testing::postgresConfigured())
        return false;
    state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
    return true;
}

void pesquisa(benchmark::State& state, db::Backend backend, Tipo tipo)
{
    if (semServidor(state, backend))
        return;
    catalogo(backend);
    SempreSim ui;
    nvx::ui::setUi(&ui);
    std::mt19937 rng(7);
    double linhas = 0;
    for (auto _ : state) {
        const Busca b = busca(tipo, rng);
        if (!Bib::PesquisaLivros(b.codigo, b.autor, b.titulo, QString(), b.porPalavras)) {
            std::fprintf(stderr, "nothing for code [%s] author [%s] title [%s]\n", qPrintable(b.codigo),
                         qPrintable(b.autor), qPrintable(b.titulo));
            state.SkipWithError("a search found nothing");
            break;
        }
        linhas += core::DM->qtlv[QStringLiteral("qtde")].asInteger();
        benchmark::DoNotOptimize(core::DM->PesqLv[QStringLiteral("title")].asString());
    }
    nvx::ui::setUi(nullptr);
    state.counters["rows"] = benchmark::Counter(linhas, benchmark::Counter::kAvgIterations);
}

// The search screen's criteria search ("Comercializáveis", the screen's default
// status), from the click to the found products; with `comLista` on to the first
// page of the found-products list on screen, as the clerk sees it: the list created
// over LvEst and its grid painted. The 200-row question is answered yes.
void tela(benchmark::State& state, db::Backend backend, Tipo tipo, bool comLista)
{
    if (semServidor(state, backend))
        return;
    catalogo(backend);
    SempreSim ui;
    nvx::ui::setUi(&ui);
    {
        catalog::TFrmPesq f;
        f.show();
        f.EdtPesqTit->setCurrentIndex(tipo == Tipo::TituloPalavras ? 1 : 0);
        std::mt19937 rng(7);
        double linhas = 0;
        for (auto _ : state) {
            const Busca b = busca(tipo, rng);
            // Back on the criteria page, as "&Pesquisar" of the detail page leaves it.
            f.Pesquisa();
            f.EdtAutor->setText(b.autor);
            f.EdtChaves->setText(b.titulo);
            core::DM->LvEst.close();
            nvx::testing::click(f, QStringLiteral("BtnPesq"));
            if (!core::DM->LvEst.active()) {
                state.SkipWithError("a search found nothing");
                break;
            }
            linhas += core::DM->qtlv[QStringLiteral("qtde")].asInteger();
            if (!comLista) {
                benchmark::DoNotOptimize(core::DM->LvEst[QStringLiteral("title")].asString());
                continue;
            }
            catalog::TFrmCons lista;
            lista.resize(900, 520);
            lista.show();
            benchmark::DoNotOptimize(lista.Grd->viewport()->grab());
        }
        state.counters["rows"] = benchmark::Counter(linhas, benchmark::Counter::kAvgIterations);
    }
    nvx::ui::setUi(nullptr);
}

void telaPesquisa(benchmark::State& state, db::Backend backend, Tipo tipo)
{
    tela(state, backend, tipo, false);
}

void telaLista(benchmark::State& state, db::Backend backend, Tipo tipo)
{
    tela(state, backend, tipo, true);
}

// The product registry's list filtered by the start of a title, from the click on
// "&Filtrar" to the list's first page painted.
void cadastro(benchmark::State& state, db::Backend backend, Tipo tipo)
{
    if (semServidor(state, backend))
        return;
    catalogo(backend);
    SempreSim ui;
    nvx::ui::setUi(&ui);
    {
        catalog::TFrmCadLv f;
        f.resize(1000, 700);
        f.show();
        auto& grade = nvx::testing::child<QTableView>(f, QStringLiteral("GrdManutencao"));
        std::mt19937 rng(7);
        for (auto _ : state) {
            const Busca b = busca(tipo, rng);
            f.EdtTitulo->setText(b.titulo);
            nvx::testing::click(f, QStringLiteral("BtnFiltrar"));
            if (!core::DM->PesqLv.active() || core::DM->PesqLv.isEmpty()) {
                state.SkipWithError("the filter found nothing");
                break;
            }
            benchmark::DoNotOptimize(grade.viewport()->grab());
        }
    }
    nvx::ui::setUi(nullptr);
}

// The same condition without the search indexes: the count alone, one plain scan;
// with `comLinhas` also the found products, as the search screen loaded them before
// its condition had the indexes (a second plain scan).
void varredura(benchmark::State& state, db::Backend backend, Tipo tipo, bool comLinhas = false)
{
    if (semServidor(state, backend))
        return;
    Catalogo* k = catalogo(backend);
    std::mt19937 rng(7);
    double linhas = 0;
    db::Query q(k->conn.get());
    for (auto _ : state) {
        const Busca b = busca(tipo, rng);
        const Bib::CondicaoLivros c =
            Bib::CondicaoPesquisaLivros(k->conn->dialect(), b.codigo, b.autor, b.titulo, QString(), b.porPalavras, false);
        Bib::AbreComCondicao(q,
                             QStringLiteral("select count(*) as qtde from livros lv left join estoque on "
                                            "(lv.nbook=estoque.nbook and estoque.filial=:filial)")
                                 + c.sql,
                             c, QStringLiteral("001"));
        linhas += q[QStringLiteral("qtde")].asInteger();
        if (comLinhas)
            Bib::AbreComCondicao(k->dm->LvEst, Bib::SelectLvEst(c.juncao) + c.sql + QStringLiteral(" order by lv.title"),
                                 c, QStringLiteral("001"));
    }
    state.counters["rows"] = benchmark::Counter(linhas, benchmark::Counter::kAvgIterations);
}

// The screen's work before its condition had the indexes: the count and the rows,
// each a plain scan.
void telaSemIndice(benchmark::State& state, db::Backend backend, Tipo tipo)
{
    varredura(state, backend, tipo, true);
}

// One measure of `rotina` (pesquisa or tela) on each engine.
#define NVX_MEDE(nome, rotina, tipo)                                                                            \
    void BM_##nome##_SQLite(benchmark::State& s) { rotina(s, db::Backend::SQLite, Tipo::tipo); }               \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { rotina(s, db::Backend::PostgreSQL, Tipo::tipo); }       \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->MinTime(0.5);                                 \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(0.5);
#define NVX_BUSCA(nome, tipo) NVX_MEDE(nome, pesquisa, tipo)
#define NVX_VARRE(nome, rotina, tipo)                                                                           \
    void BM_##nome##_SQLite(benchmark::State& s) { rotina(s, db::Backend::SQLite, Tipo::tipo); }               \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { rotina(s, db::Backend::PostgreSQL, Tipo::tipo); }       \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);                                \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
#define NVX_VARREDURA(nome, tipo) NVX_VARRE(nome, varredura, tipo)

NVX_BUSCA(Codigo, Codigo)
NVX_BUSCA(Isbn, Isbn)
NVX_BUSCA(TituloPrefixo, TituloPrefixo)
NVX_VARREDURA(TituloPrefixo_SemIndice, TituloPrefixo)
NVX_BUSCA(AutorContem, Autor)
NVX_VARREDURA(AutorContem_SemIndice, Autor)
NVX_BUSCA(TituloPalavras, TituloPalavras)
NVX_VARREDURA(TituloPalavras_SemIndice, TituloPalavras)

NVX_MEDE(TelaPesquisa_AutorContem, telaPesquisa, Autor)
NVX_MEDE(TelaPesquisa_TituloPalavras, telaPesquisa, TituloPalavras)

NVX_MEDE(TelaPesquisa_TituloInicio, telaPesquisa, TituloCurto)
NVX_MEDE(TelaLista_TituloInicio, telaLista, TituloCurto)
NVX_MEDE(TelaLista_AutorContem, telaLista, AutorCurto)
NVX_MEDE(Cadastro_TituloInicio, cadastro, TituloCurto)

NVX_VARRE(TelaPesquisa_AutorContem_SemIndice, telaSemIndice, Autor)
NVX_VARRE(TelaPesquisa_TituloPalavras_SemIndice, telaSemIndice, TituloPalavras)

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, prontos);
}
