// A product's history over a large movement base: one product with a tenth of the
// customer, supplier and branch items (200,000 of the default 2,000,000, size in
// NVX_BENCH_MOVIMENTOS), on SQLite and, when the test server is configured,
// PostgreSQL. Timed side by side: the card read by LeFicha (one statement, names,
// balance and totals in the same pass), the same statement read through the raw
// driver, the history screen from the click to the filled tabs, and the monthly
// sales. Also the NCM and state IBPT table files of 10,000 lines each.
#include "bench/basebench.h"
#include "catalog/fichaproduto.h"
#include "catalog/tabelasimpostos.h"
#include "catalog/tfrmfichalv.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include "platform/base/windows1252.h"
#include "platform/db/dialect.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Movimentos = tamanho("NVX_BENCH_MOVIMENTOS", 2000000);
const QString Produto = QStringLiteral("000001");

using Base = nvx::bench::BaseBench;
Base bases[2];

// Items: 60 % customer, 25 % supplier, 15 % branch; every tenth of the product.
// Headers: one per ten items of each kind, over five years, nine in ten of branch 001.
void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto serie = [&](qint64 n) { return g.serie(n); };
    const auto com = [&](qint64 n) { return g.com(n); };
    const auto codigo = [&](const QString& expr) { return g.codigo(expr); };
    const auto data = [&](const QString& dias) {
        return pg ? QStringLiteral("timestamp '2020-01-01' + (%1) * interval '1 day'").arg(dias)
                  : QStringLiteral("datetime('2020-01-01', '+' || (%1) || ' days')").arg(dias);
    };
    struct Parte {
        const char* itens;
        const char* tipo;
        const char* ops; // operation by item number, one character each
        int parte;       // of 100
        qint64 inicio;   // first header number
    };
    const Parte partes[] = {{"MOVCLI", "C", "21I4BL0E", 60, 0},
                            {"MOVFOR", "F", "65M0", 25, 10000000},
                            {"MOVFIL", "X", "9A", 15, 20000000}};
    c.beginTransaction();
    for (const Parte& p : partes) {
        const qint64 itens = qint64(Movimentos) * p.parte / 100;
        const qint64 cabecalhos = std::max<qint64>(1, itens / 10);
        const QString ops = QString::fromLatin1(p.ops);
        const QString op = QStringLiteral("substr('%1', 1 + (x % %2), 1)").arg(ops).arg(ops.size());
        c.exec(com(cabecalhos)
               + QStringLiteral("INSERT INTO CTR (NPED, TIPO, FILIAL, DTPED, OP, ES, CLIFORN, USUARIO, NF) SELECT "
                                "%1 + x, '%2', CASE WHEN x % 10 = 9 THEN '002' ELSE '001' END, %3, %4,"
                                " CASE WHEN x % 2 = 0 THEN 'S' ELSE 'E' END, 'C00001', 'ANA', x % 1000")
                     .arg(p.inicio)
                     .arg(QLatin1String(p.tipo), data(QStringLiteral("x % 1800")), op)
               + serie(cabecalhos));
        c.exec(com(itens)
               + QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, OPANT) SELECT %2 + (x % %3), "
                                "CASE WHEN x % 10 = 0 THEN '000001' ELSE %4 END, 1 + x % 3, 0, ''")
                     .arg(QLatin1String(p.itens))
                     .arg(p.inicio)
                     .arg(cabecalhos)
                     .arg(codigo(QStringLiteral("2 + x % 9999")))
               + serie(itens));
    }
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('C00001', 'C', 'MARIA')"));
    c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE) VALUES ('000001', 'DOM CASMURRO')"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void ficha(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    size_t linhas = 0;
    for (auto _ : state)
        linhas = catalog::LeFicha(Produto, QStringLiteral("001")).linhas.size();
    state.counters["linhas"] = double(linhas);
}

// The same statement, every column of every row read through the driver.
void fichaDriver(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    QString sql = catalog::SqlMovimentos(c.dialect(), false);
    sql.replace(QStringLiteral(":nbook"), QStringLiteral("?")).replace(QStringLiteral(":filial"), QStringLiteral("?"));
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        nvx::bench::exige(q, {Produto, QStringLiteral("001"), Produto, QStringLiteral("001"), Produto,
                              QStringLiteral("001")});
        linhas = 0;
        while (q.next()) {
            for (int i = 0; i < 18; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}

// From "&Filtrar" to the filled card, order, reservation and sales tabs.
void tela(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    catalog::TFrmFichaLv f;
    f.EdtCod->setText(Produto);
    for (auto _ : state)
        f.BtnFiltrarClick();
}

void vendasMensais(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog::LeHistoricoVendas(Produto, QStringLiteral("001")));
}

// The table files: 10,000 lines each, applied again and again (updates after the
// first run, as a new version of the table does).
void tabela(benchmark::State& state, db::Backend backend, bool ncm)
{
    if (!prepara(state, backend))
        return;
    static QTemporaryDir pasta;
    const QString arquivo = pasta.path() + (ncm ? QStringLiteral("/NCM.TXT") : QStringLiteral("/IBPT_SP.TXT"));
    QByteArray dados;
    for (int i = 0; i < 10000; ++i) {
        const QString n = QStringLiteral("%1").arg(10000000 + i, -10);
        const QString linha = ncm ? QString(n + QStringLiteral("%1").arg(i, -9) + QStringLiteral("Descrição do item %1").arg(i))
                                  : QString(n + QStringLiteral(" 4.20 5.60 18.0 0.00"));
        dados += toWindows1252(linha)
            + "\r\n";
    }
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(dados);
    f.close();
    for (auto _ : state) {
        if (ncm)
            catalog::AplicaTabelaNcm(arquivo, QDate(2024, 1, 1));
        else
            catalog::AplicaTabelaIbpt(arquivo, QDate(2024, 1, 1), QStringLiteral("V1"));
    }
}

BENCHMARK_CAPTURE(ficha, SQLite_LeFicha, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fichaDriver, SQLite_driver, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tela, SQLite_tela, db::Backend::SQLite)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendasMensais, SQLite_vendas, db::Backend::SQLite)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tabela, SQLite_NCM, db::Backend::SQLite, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tabela, SQLite_IBPT, db::Backend::SQLite, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ficha, PostgreSQL_LeFicha, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fichaDriver, PostgreSQL_driver, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tela, PostgreSQL_tela, db::Backend::PostgreSQL)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendasMensais, PostgreSQL_vendas, db::Backend::PostgreSQL)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tabela, PostgreSQL_NCM, db::Backend::PostgreSQL, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tabela, PostgreSQL_IBPT, db::Backend::PostgreSQL, false)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
