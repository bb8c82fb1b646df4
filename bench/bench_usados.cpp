// The used-book import over a 20,000-row .xlsx: read, imported into AUXPLAN and saved
// in adjustment mode (products, marketplace rows, one stock entry), on SQLite and,
// when the test server is configured, PostgreSQL; side by side with the same inserts
// through the raw driver in one transaction. Half of the rows find their edition by
// ISBN among 10,000 products; publishers and shelves come by name. Size:
// NVX_BENCH_LINHAS (default 20,000).
#include "bench/basebench.h"
#include "catalog/importacaousados.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include "platform/sheet/escritorxlsx.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

// Times the used-book import against bare inserts of similar rows. main hands the bases to the
// benchmark runner, and importa opens one through prepara, gets the spreadsheet from planilha and
// then either reads, imports and saves it or calls gravaCru. The sheet and the rows of preenche
// are built from the same formulas, which is what makes ISBNs, publishers and shelves match. The
// bases, the folder and the spreadsheet are shared by the benchmarks, so what one run writes is
// there for the next on that engine.
const int Linhas = [] {
    // An unset or non-numeric variable reads as 0, and like a negative one it falls back to
    // 20,000.
    const int v = qEnvironmentVariableIntValue("NVX_BENCH_LINHAS");
    return v > 0 ? v : 20000;
}();

using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
// Position 0 is SQLite and 1 is PostgreSQL, the order importa relies on when it picks the
// connection.
Base bases[2];
QTemporaryDir pasta;

// Pads the number to ten digits after 978, so 7 gives 9780000000007. The last digit is not
// computed as a check digit.
QString isbnDe(int i)
{
    return QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Builds the file on the first call and returns the same path afterwards. importa calls it before
// its loop, which keeps the writing out of the measured time.
const QString& planilha()
{
    static const QString arquivo = [] {
        const QString a = pasta.filePath(QStringLiteral("usados.xlsx"));
        sheet::EscritorXlsx w(a, true);
        w.novaPlanilha(QStringLiteral("Plan1"));
        const QStringList colunas{"ISBN", "TITULO", "AUTOR", "EDITORA", "PRECO_VENDA", "ESTANTE", "QTDE", "LOCAL"};
        for (int c = 0; c < colunas.size(); ++c)
            w.escreve(0, c, colunas[c]);
        for (int l = 1; l <= Linhas; ++l) {
            // Odd rows carry an ISBN that preenche also gives to a product; even rows leave it
            // blank and have no edition to find by it.
            w.escreve(l, 0, l % 2 ? isbnDe(l) : QString(), sheet::EscritorXlsx::Estilo::Texto);
            w.escreve(l, 1, QStringLiteral("TITULO USADO %1").arg(l));
            w.escreve(l, 2, QStringLiteral("AUTOR NUMERO %1").arg(l % 300));
            // The remainders stay within the 40 publishers and, two lines below, the 20 shelves
            // that preenche inserts: row 45 has EDITORA 5 and E5.
            w.escreve(l, 3, QStringLiteral("EDITORA %1").arg(l % 40));
            w.escreve(l, 4, 10.0 + l % 50);
            w.escreve(l, 5, QStringLiteral("E%1").arg(l % 20));
            w.escreve(l, 6, 1 + l % 3);
            w.escreve(l, 7, QStringLiteral("L%1").arg(l % 100));
        }
        // The extra row is the heading: 20,000 books make the range A1 to H20001.
        w.defineNome(QStringLiteral("DADOS"), QStringLiteral("=Plan1!$A$1:$H$%1").arg(Linhas + 1));
        w.fecha();
        return a;
    }();
    return arquivo;
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    for (int i = 0; i < 40; ++i)
        c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES (?, 'F', ?)"),
               {QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("EDITORA %1").arg(i)});
    for (int i = 0; i < 20; ++i)
        c.exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME, ESTANTE) VALUES (?, ?, ?)"),
               {QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ESPEC %1").arg(i),
                QStringLiteral("E%1").arg(i)});
    // Steps by two to cover just the odd rows of the sheet. ED0001 and S01 are among the
    // publishers and subjects inserted above.
    for (int i = 1; i <= Linhas; i += 2)
        c.exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, PUBLISHER, SUBJ1) VALUES (?, ?, 'EDICAO', 'ED0001', 'S01')"),
               {QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')), isbnDe(i)});
    c.commit();
    // Run after the commit, so the planner's statistics count the rows just inserted.
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::principal().vUsuario = QStringLiteral("BENCH");
    return true;
}

// The rows the import writes, straight through the driver in one transaction.
void gravaCru(db::Connection& c, int rodada)
{
    QSqlDatabase base = c.database();
    base.transaction();
    QSqlQuery lv(base), ev(base), est(base), mov(base), ctr(base);
    // The five statements are prepared once and only their values change per row, which spares
    // parsing them again 20,000 times.
    lv.prepare(QStringLiteral("insert into livros (nbook, isbn1, title, autor, author, publisher, subj1, sellpr, list, "
                              "prcusto, statcd, tpprod, cst, ativo, di, moeda, cadlocal) "
                              "values (?,?,?,?,?,?,?,?,?,?,'U','L','1',?,'D','R$','S')"));
    ev.prepare(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, autor, editora, estante, preco, statcd, "
                              "local, ativo) values (?,?,?,?,?,?,?,?,'U',?,?)"));
    est.prepare(QStringLiteral("insert into estoque (nbook, filial, disp, di, locest, atualizar) values (?,'001',?,'D',?,'S')"));
    mov.prepare(QStringLiteral("insert into movfil (nped, nbook, es, filial, qtde, prunit, prlista) values (?,?,'E','001',?,?,?)"));
    ctr.prepare(QStringLiteral("insert into ctr (nped, op, es, filial, obs, vlped) values (?, 'G', 'E', '001', 'X', ?)"));
    // One order number per round, shared by the CTR row and all the stock movements below.
    const int nped = 900000 + rodada;
    exige(ctr, {nped, 0.0});
    for (int l = 1; l <= Linhas; ++l) {
        // right(6) drops the R: round 1 and row 42 give R100042, then 100042. Codes stay distinct
        // while the round has one digit and the row at most five.
        const QString nbook = QStringLiteral("R%1%2").arg(rodada).arg(l, 5, 10, QLatin1Char('0')).right(6);
        const double preco = 10.0 + l % 50;
        exige(lv, {nbook, l % 2 ? isbnDe(l) : QVariant(), QStringLiteral("TITULO USADO %1").arg(l), QStringLiteral("AUTOR"),
                   QStringLiteral("AUTOR"), QStringLiteral("ED0001"), QStringLiteral("S01"), preco, preco, preco, true});
        // The round takes the millions, so row 42 of round 1 is 1000042.
        exige(ev, {rodada * 1000000 + l, nbook, l % 2 ? isbnDe(l) : QVariant(), QStringLiteral("Titulo"), QStringLiteral("Autor"),
                   QStringLiteral("Editora"), QStringLiteral("E1"), preco, QStringLiteral("L1"), true});
        exige(est, {nbook, 1 + l % 3, QStringLiteral("L1")});
        exige(mov, {nped, nbook, 1 + l % 3, preco, preco});
    }
    base.commit();
}

void importa(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    // Built over this connection, and therefore released at the end of the benchmark, before
    // another one brings its own.
    core::principal().fDataHoraServidor = std::make_unique<core::TDataHoraServidor>(c);
    const QString arquivo = planilha();
    // Static, so the count goes on from one raw benchmark to the next instead of restarting at 1.
    static int rodada = 1;
    for (auto _ : state) {
        if (cru) {
            gravaCru(c, rodada++);
            continue;
        }
        // Reading the .xlsx is part of the measured time on this side; the raw side computes its
        // values and reads no file.
        catalog::PlanilhaUsados p;
        QString erro;
        if (!catalog::LePlanilhaUsados(arquivo, p, &erro))
            throw std::runtime_error(erro.toStdString());
        catalog::ImportacaoUsados imp(c);
        imp.importa(p);
        const auto g = imp.gravaAjuste();
        state.counters["produtos"] = g.produtos;
    }
    core::principal().fDataHoraServidor.reset();
}

// A run leaves its rows in the tables, so further iterations would work on a fuller database than
// the first.
BENCHMARK_CAPTURE(importa, SQLite_importacao, db::Backend::SQLite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(importa, SQLite_driver, db::Backend::SQLite, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(importa, PostgreSQL_importacao, db::Backend::PostgreSQL, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(importa, PostgreSQL_driver, db::Backend::PostgreSQL, true)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
