// The to-order list and the supplier's factor over a large base, on SQLite and, when
// the test server is configured, PostgreSQL: 100,000 products, 100,000 order headers
// and 1,000,000 order-item rows (250,000 in each of ORC, RESERVA, PEDFOR and PEDFIL).
// - IncluiItemAPedir for one product after another (the sums read through the
//   product and write-off indexes), side by side with the same routine over the same
//   tables without those indexes (every sum a plain scan);
// - "&Aplicar Fator" clicked on the supplier registry for a publisher with 50,000
//   products, beside its statement run alone on the raw driver.
// Sizes: NVX_BENCH_ITENS (order-item rows), NVX_BENCH_PRODUTOS.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "parties/tfrmforn.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/itemapedir.h"
#include <QDoubleSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using Base = nvx::bench::BaseBench;
Base bases[2];
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 1000000);
const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 100000);
constexpr int ProdutosEditora = 50000;
const int Pedidos = Produtos;
const char* const Tabelas[] = {"orc", "reserva", "pedfor", "pedfil"};

QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Each statement fills a table at once from a generated series, all in one transaction.
void preenche(db::Connection& c)
{
    const bool pg = c.dialect().isPostgres();
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](qint64 n, const QString& insert, const QString& select) {
        c.exec(g.com(n) + insert + QStringLiteral(" SELECT ") + select + g.serie(n));
    };
    c.beginTransaction();
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj, ativo, estado) values "
                          "('800001', 'F', 'EDITORA GRANDE', 'J', 'S', 'SP'), ('800002', 'F', 'EDITORA B', 'J', 'S', 'SP')"));
    c.exec(QStringLiteral("insert into us (nome, editafor) values ('BENCH', ?)"), {true});
    // Half the products (at most 50,000) are the big publisher's.
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER, LIST, SELLPR, DISC, DI, MOEDA, ATIVO)"),
         g.codigo(QStringLiteral("x+1"))
             + QStringLiteral(", 'T', CASE WHEN x < %1 THEN '800001' ELSE '800002' END, 10 + x % 50, 10 + x % 50, 30,"
                              " 'N', 'R$', true")
                   .arg(std::min(ProdutosEditora, Produtos / 2)));
    gera(Produtos, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, RESERVA, QTPED, EXAME, CONSIG, EV, QTSEP)"),
         g.codigo(QStringLiteral("x+1")) + QStringLiteral(", '001', x % 7, 0, 0, 0, 0, 0, 0, 0"));
    // Headers of the four kinds in turn, of three branches, unsent, ordered quotes and sent.
    gera(Pedidos, QStringLiteral("INSERT INTO CTRPED (NPED, OP, FILIAL, CLIFORN, ENV, DTPED, USUARIO)"),
         QStringLiteral("x+1, CASE x % 4 WHEN 0 THEN 'O' WHEN 1 THEN 'R' WHEN 2 THEN 'P' ELSE 'X' END,"
                        " '00' || (1 + x % 3), CASE WHEN x % 4 = 3 THEN '00' || (1 + (x + 1) % 3) ELSE '300001' END,"
                        " CASE x % 5 WHEN 0 THEN NULL WHEN 1 THEN 'P' ELSE 'E' END, '2026-01-05', 'BENCH'"));
    // Table k holds the items of the headers of kind k, products spread over the catalog.
    const qint64 porTabela = Itens / 4, pedidosPorTipo = Pedidos / 4;
    for (int k = 0; k < 4; ++k)
        gera(porTabela,
             QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, FILIAL)").arg(QString::fromLatin1(Tabelas[k])),
             QStringLiteral("4 * (x % %1) + %2, ").arg(pedidosPorTipo).arg(k + 1)
                 + g.codigo(QStringLiteral("1 + (x * 7919 + %1) % %2").arg(k).arg(Produtos))
                 + QStringLiteral(", 1 + x % 5, CASE WHEN x % 3 = 0 THEN 1 ELSE 0 END,"
                                  " CASE x % 10 WHEN 0 THEN 'S' WHEN 1 THEN 'R' ELSE NULL END, '001'"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::DM->US.close();
    core::DM->US.open();
    return true;
}

// Each call lists a product not asked for before, so every one does the whole work.
void listaProdutos(benchmark::State& state, int primeiro)
{
    db::Connection& c = core::DM->connection();
    int k = primeiro;
    for (auto _ : state)
        sales::IncluiItemAPedir(c, QStringLiteral("R"), QStringLiteral("001"), QStringLiteral("001"), codigo(k++),
                                QStringLiteral("R$"), 5, 0);
    state.counters["produtos"] = k - primeiro;
}

void incluiItem(benchmark::State& state, db::Backend backend)
{
    if (prepara(state, backend))
        listaProdutos(state, 1);
}

// The same routine once the item tables have no index on the product: each of its
// sums scans its table.
void incluiItemVarrendo(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    for (const char* t : Tabelas)
        for (const char* i : {"NBOOK", "NBOOK_BAIXA"})
            c.exec(QStringLiteral("DROP INDEX IF EXISTS %1_%2").arg(QString::fromLatin1(t).toUpper(), QString::fromLatin1(i)));
    c.exec(QStringLiteral("ANALYZE"));
    listaProdutos(state, Produtos / 2 + 1);
    for (const char* t : Tabelas)
        c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_NBOOK_BAIXA ON %2 (NBOOK, BAIXA)")
                   .arg(QString::fromLatin1(t).toUpper(), QString::fromLatin1(t)));
    c.exec(QStringLiteral("ANALYZE"));
}

// "&Aplicar Fator" clicked on the registry opened on the publisher for change.
void fator(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    parties::TFrmForn f;
    f.show();
    nvx::testing::setText(f, QStringLiteral("EdtPesquisa"), QStringLiteral("800001"));
    nvx::testing::click(f, QStringLiteral("BtnFiltrar"));
    f.GrdManutencaoDblClick();
    nvx::testing::child<QDoubleSpinBox>(f, QStringLiteral("DBFator")).setValue(1.5);
    nvx::testing::setText(f, QStringLiteral("DBArred"), QStringLiteral("2"));
    for (auto _ : state) {
        ui.answer(nvx::ui::Yes);
        nvx::testing::click(f, QStringLiteral("BtnFator"));
    }
    state.counters["produtos"] = core::DM->connection()
                                     .scalar(QStringLiteral("select count(*) from livros where publisher='800001'"
                                                            " and cadlocal='F'"))
                                     .toInt();
}

// The factor's statement alone, prepared on the raw driver.
void fatorCru(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    QSqlQuery q(core::DM->connection().database());
    q.prepare(QStringLiteral("update livros set sellpr=round(cast(list*? as numeric), ?), cadlocal='F' "
                             "where publisher=? or supplier=?"));
    for (auto _ : state) {
        q.bindValue(0, 1.5);
        q.bindValue(1, 1);
        q.bindValue(2, QStringLiteral("800001"));
        q.bindValue(3, QStringLiteral("800001"));
        if (!q.exec()) {
            state.SkipWithError(q.lastError().text().toUtf8().constData());
            break;
        }
    }
}

BENCHMARK_CAPTURE(incluiItem, SQLite, db::Backend::SQLite)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(incluiItemVarrendo, SQLite, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fator, SQLite, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fatorCru, SQLite, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(incluiItem, PostgreSQL, db::Backend::PostgreSQL)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(incluiItemVarrendo, PostgreSQL, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fator, PostgreSQL, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fatorCru, PostgreSQL, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
