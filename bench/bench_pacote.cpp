// A catalog update package of 100,000 "A" lines (new title, author and price of
// products spread over the catalog) applied through the update screen's importa, on
// a catalog of 1,000,000 products with their stock rows, on SQLite and (when the test
// server is configured) PostgreSQL; side by side with the same product updates run
// through the raw driver in one transaction. Each run applies a new package (the
// next number) to other products. Sizes: NVX_BENCH_PRODUTOS (default 1,000,000) and
// NVX_BENCH_LINHAS (default 100,000).
#include "bench/basebench.h"
#include "catalog/catalogodemo.h"
#include "catalog/pacotecatalogo.h"
#include "catalog/tfrmimpaut.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include "platform/base/windows1252.h"
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace nvx;

namespace {

namespace catalogodemo = nvx::catalog::catalogodemo;
using nvx::bench::tamanho;

// Loads a catalog into the database of the engine under test, generates update packages as
// fixed-column text and times two routes by which they reach the product rows. preenche fills the
// base, linhaA derives a line's values from the run and line numbers, and texto lays them out in
// columns. aplica writes the package to a temporary folder, then either lets the update screen
// import it or binds the same columns to one prepared statement. Both routes of an engine share
// its connection in bases and its package counter in rodada.
const int Produtos = tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Linhas = tamanho("NVX_BENCH_LINHAS", 100000);

using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
Base bases[2];
// Last package number of each engine, SQLite at 0 and PostgreSQL at 1. Both routes increment it,
// so the first importa gets package 1, following the ultarq of 0 set by preenche, and the driver
// run after it gets 2.
int rodada[2];

void preenche(db::Connection& c)
{
    const catalogodemo::Tempos t = catalogodemo::geraCatalogo(c, Produtos, nvx::testing::esquemaCompleto());
    c.beginTransaction();
    // Codes 000100 to 000399 are the publishers linhaA can name, since 100 + x % 300 stays in that
    // range; the two must change together.
    for (int e = 100; e < 400; ++e)
        c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, ddd, ativo) values (?, 'F', ?, '1,10', 'S')"),
               {QStringLiteral("%1").arg(e, 6, 10, QLatin1Char('0')), QStringLiteral("EDITORA %1").arg(e)});
    c.exec(QStringLiteral("insert into base (codigo, ultarq) values ('77', 0)"));
    c.commit();
    // Gathered after the commit, so that PostgreSQL plans with statistics of the loaded rows.
    if (c.backend() == db::Backend::PostgreSQL)
        c.exec(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "%s: %d products in %.1f s, search indexes in %.1f s\n",
                 c.backend() == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite", Produtos, t.carga, t.indices);
}

// The product of line i of run r: spread over the catalog, other products each run.
int produtoDaLinha(int r, int i)
{
    // 7919 is prime, so a run repeats no product while Produtos is not a multiple of it and Linhas
    // does not exceed Produtos. Run 1 starts at product 104729 and goes on to 112648. The
    // arithmetic is in 64 bits because larger sizes would overflow an int.
    return int((qint64(i) * 7919 + qint64(r) * 104729) % Produtos);
}

struct LinhaA {
    QString nbook, editora, isbn, autor, titulo;
    int reais;
};

LinhaA linhaA(int r, int i)
{
    const int x = produtoDaLinha(r, i);
    LinhaA l;
    l.nbook = QStringLiteral("%1").arg(x, 6, 10, QLatin1Char('0'));
    l.editora = QStringLiteral("%1").arg(100 + x % 300, 6, 10, QLatin1Char('0'));
    l.isbn = QStringLiteral("978%1").arg(x, 10, 10, QLatin1Char('0'));
    l.autor = catalogodemo::palavra(quint64(x + r));
    l.titulo = catalogodemo::palavra(quint64(x * 3 + r)) + QStringLiteral(" EDICAO ")
               + QString::number(r);
    l.reais = 10 + (x + r) % 90;
    return l;
}

QString texto(const LinhaA& a)
{
    QString l = QStringLiteral("A") + a.nbook + a.editora;
    // leftJustified pads but does not cut, so the author must fit 20 characters and the title 75,
    // or the later columns move. Counting from 1, the author starts at 24, the title at 44 and the
    // edition at 119, the positions aplica reads back.
    l = l.leftJustified(23) + a.autor.leftJustified(20) + a.titulo.leftJustified(75) + QStringLiteral("1   2020      B");
    // The price fills positions 146 to 153: five digits, a comma and two decimals, as in 00070,00.
    l = l.leftJustified(133) + QStringLiteral("LITN01012024") + QStringLiteral("%1,00").arg(a.reais, 5, 10, QLatin1Char('0'))
        + QStringLiteral("LD") + QStringLiteral("FORN01") + QStringLiteral("0200") + QString(10, QLatin1Char(' '))
        + QStringLiteral("R");
    return l.leftJustified(184) + a.isbn;
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void aplica(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    const int e = backend == db::Backend::PostgreSQL ? 1 : 0;
    db::Connection& c = *bases[e].conn;
    // Built on this run's connection, hence the reset at the end of the function.
    core::principal().fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    QTemporaryDir pasta;
    for (auto _ : state) {
        state.PauseTiming();
        const int r = ++rodada[e];
        QStringList linhas;
        // The header counts itself: 100,001 for 100,000 lines.
        QString cab = QStringLiteral("VPCAB  %1").arg(Linhas + 1, 6, 10, QLatin1Char('0')) + QStringLiteral("15/03/24");
        linhas << cab;
        for (int i = 0; i < Linhas; ++i)
            linhas << texto(linhaA(r, i));
        const QByteArray bytes = toWindows1252(linhas.join(QStringLiteral("\r\n")));
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("VP%1.txt").arg(r)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        state.ResumeTiming();
        if (cru) {
            // The product updates the lines ask for, nothing else, straight through the driver.
            QSqlDatabase base = c.database();
            base.transaction();
            QSqlQuery q(base);
            q.prepare(QStringLiteral("update livros set publisher=?, isbn1=?, author=?, title=?, tpprod=?, ano=?, di=?, "
                                     "edition=?, volume=?, binding=?, subj1=?, supplier=?, qtpag=?, dtatual=?, moeda=?, "
                                     "ativo=?, list=?, sellpr=?, statcd=?, statdt=? where nbook=?"));
            for (int i = 0; i < Linhas; ++i) {
                const QString& l = linhas[i + 1];
                using P = catalog::PacoteCatalogo;
                // The values follow the order of the placeholders: 20 columns, then nbook as the
                // key. campo takes the first and last position, counted from 1; sellpr is the list
                // price times 1.1.
                const QVariantList v{P::campo(l, 8, 13), P::campo(l, 185, 197), P::campo(l, 24, 43), P::campo(l, 44, 118),
                                     P::campo(l, 154, 154), P::campo(l, 123, 126), P::campo(l, 155, 155),
                                     P::campo(l, 119, 122), P::campo(l, 127, 132), P::campo(l, 133, 133),
                                     P::campo(l, 134, 136), P::campo(l, 156, 161), P::campo(l, 162, 165).toInt(),
                                     c.toDb(QDate(2024, 3, 15)), QStringLiteral("R$"), c.toDb(true),
                                     P::preco(P::campo(l, 146, 150), P::campo(l, 152, 153)),
                                     P::preco(P::campo(l, 146, 150), P::campo(l, 152, 153)) * 1.1,
                                     P::campo(l, 137, 137), P::campo(l, 138, 145), P::campo(l, 2, 7)};
                for (int k = 0; k < v.size(); ++k)
                    q.bindValue(k, v[k]);
                exige(q);
            }
            base.commit();
        } else {
            catalog::TFrmImpAut tela;
            tela.Pasta = pasta.path();
            if (!tela.importa(r))
                state.SkipWithError("the package was not applied");
        }
    }
    core::principal().fDataHoraServidor.reset();
}

BENCHMARK_CAPTURE(aplica, SQLite_importa, db::Backend::SQLite, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(aplica, SQLite_driver, db::Backend::SQLite, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(aplica, PostgreSQL_importa, db::Backend::PostgreSQL, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(aplica, PostgreSQL_driver, db::Backend::PostgreSQL, true)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
