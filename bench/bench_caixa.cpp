// A shop's year at the cash registers: 200,000 operations, 600,000 financial rows
// over 5 registers (size in NVX_BENCH_MOVFIN), 10,000 withdrawals and supplies and
// 100,000 customers, on SQLite and, when the test server is configured, PostgreSQL.
// Timed side by side with the same statements run as plain prepared statements on
// the driver: generating a day's closing of one register (2,000 open rows, rolled
// back after each run), the detailed statement of a closing to PDF beside its five
// sets alone, and the day's movement, the sales map and the daily summary of the
// year beside their bare SQL.
#include "bench/basebench.h"
#include "cash/fechamentocaixa.h"
#include "cash/relatorioscaixa.h"
#include "cash/tfrmrmovcx.h"
#include "cash/travacaixa.h"
#include "core/testing/esquemas.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

// Row count, from which preenche derives the operations at three rows each: 600,000 rows give
// 200,000 operations. The customers and the SGRSUP rows keep their fixed numbers whatever the
// size.
const int Linhas = tamanho("NVX_BENCH_MOVFIN", 600000);
// Must stay equal to the '2025-01-01' written in preenche's date expressions. Day offset 0 is this
// date and offset 364 is Dia, because 2025 has 365 days.
const QDate Inicio(2025, 1, 1);
const QDate Dia(2025, 12, 31);     // the open day of register 1
const QString Filial = QStringLiteral("001");

using Base = nvx::bench::BaseBench;
// Slot 0 holds the SQLite base and slot 1 the PostgreSQL one; prepara picks by the same rule.
Base bases[2];

// The year: operations and their payment rows spread over 365 days and 5 registers,
// nine in ten of branch 001; every row closed (register and day numbered) but the
// last day's 2,000 rows of register 1 and register 2's last day, left open.
void preenche(db::Connection& c)
{
    // Builds a date from a day offset given as SQL text. PostgreSQL adds whole days to a date only
    // when the offset is an integer, hence the cast; SQLite wants a text modifier such as '+364
    // days'. The inner parentheses matter there, since || binds tighter than % or +.
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto dia = [&](const QString& dias) {
        return pg ? QStringLiteral("date '2025-01-01' + (%1)::int").arg(dias)
                  : QStringLiteral("date('2025-01-01', '+' || (%1) || ' days')").arg(dias);
    };
    // At least one operation is made even when the size asks for fewer than three rows.
    const qint64 operacoes = qMax<qint64>(1, Linhas / 3);
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, CTAREC) VALUES ('R$', 'Dinheiro', ?), ('CH', 'Cheque', ?), "
                          "('CR', 'Cartao', ?), ('CL', 'Credito Cliente', ?), ('BR', 'Boleto', ?)"),
           {false, false, true, false, true});
    c.exec(g.com(100000) + QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) SELECT %1, 'C', 'CLIENTE ' || x")
                               .arg(g.codigo(QStringLiteral("x"))) + g.serie(100000));
    // Operation x falls on day x % 365, and the register changes after each full lap of the year:
    // x = 0 to 364 go to register 1, 365 to 729 to register 2. The eight letters for OP are all
    // among those mapaVendasDriver selects. The space in "x % 10" is needed, because "%10" would
    // be read by arg as a place marker.
    c.exec(g.com(operacoes) +
           QStringLiteral("INSERT INTO CTR (NPED, TIPO, FILIAL, DTPED, HORA, OP, CAIXA, CLIFORN, VLPED) SELECT x + 1, 'C', "
                          "CASE WHEN x % 10 = 9 THEN '002' ELSE '001' END, %1, '10:00', substr('24IN2L20', 1 + x % 8, 1), "
                          "'' || (1 + (x / 365) % 5), %2, 30")
               .arg(dia(QStringLiteral("x % 365")), g.codigo(QStringLiteral("x % 100000"))) +
           g.serie(operacoes));
    // Row x belongs to operation x / 3, and branch, register and date repeat that operation's
    // formulas so that both tables agree. Row 1094 gives x / 3 = 364: NPED 365, branch 001,
    // register 1, 31 December, NFECHA 365, and x % 5 = 4 picks 'BR' from the string of two-letter
    // codes.
    c.exec(g.com(Linhas) +
           QStringLiteral("INSERT INTO MOVFIN (NPED, DC, TIPO, BAIXA, FILIAL, CAIXA, FPG, VLPGTO, VLDESC, DTLCTO, DTVENCTO, "
                          "DESCRICAO, NDOCTO, NF, NFECHA) SELECT 1 + x / 3, 'C', 'C', 'N', "
                          "CASE WHEN (x / 3) % 10 = 9 THEN '002' ELSE '001' END, '' || (1 + (x / 3 / 365) % 5), "
                          "substr('R$CHCRR$BR', 1 + 2 * (x % 5), 2), 10, 0, %1, %1, 'VENDA ' || x, '', x % 1000, "
                          "1 + ((x / 3) % 365)")
               .arg(dia(QStringLiteral("(x / 3) % 365"))) +
           g.serie(Linhas));
    // Reopens the last day for registers 1 and 2 in both branches; registers 3 to 5 keep that day
    // closed under number 365.
    c.exec(QStringLiteral("UPDATE MOVFIN SET NFECHA = NULL WHERE DTLCTO = ? AND CAIXA IN ('1', '2')"), {Dia});
    // The open day of register 1 holds 2,000 rows.
    const int abertas = c.scalar(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NFECHA IS NULL AND CAIXA = '1' "
                                                "AND FILIAL = '001'"))
                            .toInt();
    // At the default size the formulas leave 55 operations, so 165 rows, open for register 1 in
    // branch 001, and 1,835 are added here. They leave NFECHA out and hang on operation 1. A
    // larger size that already yields 2,000 or more is not cut back. The count given to com and to
    // serie must be the same.
    if (abertas < 2000)
        c.exec(g.com(2000 - abertas) +
                   QStringLiteral("INSERT INTO MOVFIN (NPED, DC, TIPO, BAIXA, FILIAL, CAIXA, FPG, VLPGTO, VLDESC, DTLCTO, "
                                  "DTVENCTO, DESCRICAO, NDOCTO, NF) SELECT 1, 'C', 'C', 'N', '001', '1', 'R$', 5, 0, ?, ?, "
                                  "'AVULSO', '', 0") +
                   g.serie(2000 - abertas),
               {Dia, Dia});
    // Spread over days and registers by the same lap rule as the operations, but all in branch
    // 001. One row in three is 'P', the others 'G'.
    c.exec(g.com(10000) +
           QStringLiteral("INSERT INTO SGRSUP (TIPO, CAIXA, FPG, VALOR, DATA, HORA, OBS, FILIAL, OPERADOR, NFECHA) SELECT "
                          "CASE WHEN x % 3 = 0 THEN 'P' ELSE 'G' END, '' || (1 + (x / 365) % 5), 'R$', 1, %1, %1, 'SANGRIA', '001', "
                          "'ANA', 1 + x % 365")
               .arg(dia(QStringLiteral("x % 365"))) +
           g.serie(10000));
    // Opens the same day and registers as the MOVFIN update above, so that a closing finds rows to
    // number in both tables.
    c.exec(QStringLiteral("UPDATE SGRSUP SET NFECHA = NULL WHERE DATA >= ? AND CAIXA IN ('1', '2')"), {Dia});
    // Closing x + 1 belongs to day x, which matches the NFECHA given to the rows above. Number 365
    // exists for registers 1 and 2 too, so the rows left open on the last day will go into a later
    // closing.
    for (const char* caixa : {"1", "2", "3", "4", "5"})
        c.exec(g.com(365) +
                   QStringLiteral("INSERT INTO CTRCX (FILIAL, CAIXA, NFECHA, DATA, OPERADOR, HORAFIM, FECHADO, VALOR) "
                                  "SELECT '001', '%1', x + 1, %2, 'ANA', %2, ?, 0")
                       .arg(QLatin1String(caixa), dia(QStringLiteral("x"))) +
                   g.serie(365),
               {true});
    // The counter must agree with the highest closing just inserted for register 1. It is also the
    // row that fechamentoDriver updates to take its lock.
    c.exec(QStringLiteral("INSERT INTO PROXCOD (SERIE, ULTIMO) VALUES (?, 365)"), {cash::SerieCaixa(Filial, QStringLiteral("1"))});
    c.commit();
    // Register 2's open day as a closing of its own, for the statement.
    cash::GeraFechamento(c, Filial, QStringLiteral("2"), Dia, QStringLiteral("ANA"));
    // Gives both planners statistics on the freshly loaded tables; without them the plans, and so
    // the times, would rest on default guesses.
    c.exec(QStringLiteral("ANALYZE"));
}

// Opens the base for this engine, with preenche as its fill, and hands back its connection. The
// caller must test ok first and return without touching the connection when it is false.
db::Connection& prepara(benchmark::State& state, db::Backend backend, bool& ok)
{
    ok = nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
    return *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
}

// Highest closing number of a register in branch 001. With no closing MAX gives null, which toInt
// turns into 0, so that adding one still yields a valid first number.
int ultimoFechamento(db::Connection& c, const char* caixa)
{
    return c.scalar(QStringLiteral("SELECT MAX(NFECHA) FROM CTRCX WHERE FILIAL = '001' AND CAIXA = ?"),
                    {QLatin1String(caixa)})
        .toInt();
}

// GeraFechamento of register 1's open day, rolled back after each run.
void fechamento(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    for (auto _ : state) {
        // The rollback puts the 2,000 rows back to open, so each pass closes the same day. It lies
        // inside the timed loop, as it does in fechamentoDriver, and both sides carry its cost.
        db::Transaction t(c);
        benchmark::DoNotOptimize(cash::GeraFechamento(c, Filial, QStringLiteral("1"), Dia, QStringLiteral("ANA")));
        t.rollback();
    }
}

// Prepares, runs and reads one statement to its end. The query is built anew on each call, so
// preparing is part of the measured time. Forward-only has to be set before the statement is
// prepared and spares the driver from caching rows. For an update or insert next() is false at
// once.
void sqlDriver(QSqlDatabase db, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    nvx::bench::exige(q, valores);
    while (q.next())
        benchmark::DoNotOptimize(q.value(0));
}

// The closing's statements bare: lock, insert, three updates, the five sets' sums.
void fechamentoDriver(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    const bool sqlite = backend == db::Backend::SQLite;
    // SQLite stores the flag as 0, while PostgreSQL needs a real boolean for FECHADO.
    const QVariant falso = sqlite ? QVariant(0) : QVariant(false);
    // The day and the one after it, '2025-12-31' and '2026-01-01'. Comparing DATA with "less than
    // the next day" takes in any time of day on the last one.
    const QString dia = Dia.toString(Qt::ISODate), depois = Dia.addDays(1).toString(Qt::ISODate);
    // Worked out once, before the loop: the last number is 365, so n is 366, and it stays free
    // because each pass is rolled back.
    const int n = ultimoFechamento(c, "1") + 1;
    for (auto _ : state) {
        QSqlDatabase db = c.database();
        db.transaction();
        // Sets the counter to its own value: nothing changes, but the write locks the row on
        // PostgreSQL and the database for writing on SQLite until the rollback.
        sqlDriver(db, QStringLiteral("UPDATE PROXCOD SET ULTIMO = ULTIMO WHERE SERIE = ?"), {cash::SerieCaixa(Filial, "1")});
        sqlDriver(db, QStringLiteral("INSERT INTO CTRCX (FILIAL, CAIXA, NFECHA, DATA, OPERADOR, HORAFIM, FECHADO, VALOR) "
                                     "VALUES ('001', '1', ?, ?, 'ANA', ?, ?, 0)"),
                  {n, dia, dia, falso});
        sqlDriver(db, QStringLiteral("UPDATE MOVFIN SET NFECHA = ? WHERE NFECHA IS NULL AND CAIXA = '1' AND DTLCTO <= ? "
                                     "AND TIPO = 'C' AND FILIAL = '001'"),
                  {n, dia});
        // Finds nothing to change here, since the fill writes 0 in VLDESC, yet the search over the
        // register's rows is still paid for.
        sqlDriver(db, QStringLiteral("UPDATE MOVFIN SET VLDESC = 0 WHERE VLDESC IS NULL AND CAIXA = '1' AND FILIAL = '001'"), {});
        sqlDriver(db, QStringLiteral("UPDATE SGRSUP SET NFECHA = ? WHERE NFECHA IS NULL AND CAIXA = '1' AND DATA < ? "
                                     "AND FILIAL = '001'"),
                  {n, depois});
        // Reads back the rows just stamped with n, which are visible inside the same transaction.
        // The stamping updates must therefore come first.
        for (const char* sql :
             {"SELECT p.NOME, f.VLPGTO FROM MOVFIN f JOIN FPG p ON p.CODIGO = f.FPG WHERE f.NFECHA = ? AND f.CAIXA = '1' "
              "AND f.FILIAL = '001' AND f.DC = 'C' AND f.BAIXA <> 'E' AND f.TIPO = 'C' ORDER BY p.NOME, f.DESCRICAO",
              "SELECT p.NOME, s.VALOR FROM SGRSUP s JOIN FPG p ON p.CODIGO = s.FPG WHERE s.NFECHA = ? AND s.CAIXA = '1' "
              "AND s.FILIAL = '001' ORDER BY p.NOME"})
            sqlDriver(db, QLatin1String(sql), {n});
        sqlDriver(db, QStringLiteral("UPDATE CTRCX SET VALOR = 1 WHERE FILIAL = '001' AND CAIXA = '1' AND NFECHA = ?"), {n});
        // Undoes the header, the stamps and the total, leaving number 366 and the open rows for
        // the next pass.
        db.rollback();
    }
}

// The detailed statement of register 2's closing written to PDF.
void extratoPdf(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    // Each pass overwrites the same df.pdf, and the directory goes away with this object.
    QTemporaryDir dir;
    const int n = ultimoFechamento(c, "2");
    int paginas = 0;
    for (auto _ : state) {
        // The sets and the report are built anew in each pass, so their construction counts in the
        // time; extratoConjuntos reuses one MovimentoCaixa instead.
        cash::MovimentoCaixa m(c);
        // The closing number selects the rows here, so the date stays empty; movimentoDia does the
        // reverse, with a date and number 0.
        m.Abre({Filial, QStringLiteral("2"), {}, cash::Selecao::DoFechamento, n, {}});
        cash::TFrmRMovCx r;
        r.Titulo = QStringLiteral("Fechamento de Caixa #") + QString::number(n);
        r.Monta(QStringLiteral("DF"), m, nullptr);
        r.QR.exportPdf(dir.filePath(QStringLiteral("df.pdf")));
        paginas = r.QR.pageCount();
    }
    // Pages of the last pass, shown beside the time so that runs of different sizes can be
    // compared.
    state.counters["paginas"] = paginas;
}

// The same selection as extratoPdf without the report. The gap between the two is mainly the cost
// of laying out and writing the PDF.
void extratoConjuntos(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    const int n = ultimoFechamento(c, "2");
    cash::MovimentoCaixa m(c);
    int linhas = 0;
    for (auto _ : state) {
        m.Abre({Filial, QStringLiteral("2"), {}, cash::Selecao::DoFechamento, n, {}});
        // Asks all five sets for their count, so that none is left out of the measure; the sum
        // becomes the counter.
        linhas = m.QryRecebimentos.recordCount() + m.QryVendasPrazo.recordCount() + m.QryCredCliente.recordCount() +
                 m.QrySuprimentos.recordCount() + m.QrySangrias.recordCount();
    }
    state.counters["linhas"] = linhas;
}

// "Movimento do dia" of the branch: the five sets and the billing.
void movimentoDia(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    cash::MovimentoCaixa m(c);
    // 21 December, a day whose rows are closed in all five registers, so the open day plays no
    // part.
    const QDate d = Dia.addDays(-10);
    for (auto _ : state) {
        m.Abre({Filial, QString(), d, cash::Selecao::DoDia, 0, {}});
        m.QryRecebimentos.recordCount();
        m.QryVendasPrazo.recordCount();
        benchmark::DoNotOptimize(cash::Faturamento(c, Filial, d, QString(), QString()));
    }
}

// Six statements per pass: the payments query three times and the SGRSUP query twice for the five
// sets, then one sum for the billing. No register is filtered, in line with the empty register
// given to Abre.
void movimentoDiaDriver(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    // DTLCTO is compared for equality, while SGRSUP.DATA uses the half-open range from 21 to 22
    // December.
    const QString d = Dia.addDays(-10).toString(Qt::ISODate), depois = Dia.addDays(-9).toString(Qt::ISODate);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            sqlDriver(c.database(),
                      QStringLiteral("SELECT p.NOME, f.DTLCTO, f.FPG, f.CAIXA, f.NFECHA, f.NPED, f.NDOCTO, f.NF, f.DESCRICAO, "
                                     "f.DTVENCTO, f.VLPGTO FROM MOVFIN f JOIN FPG p ON p.CODIGO = f.FPG WHERE f.DC = 'C' "
                                     "AND f.BAIXA <> 'E' AND f.TIPO = 'C' AND f.FILIAL = '001' AND f.DTLCTO = ? "
                                     "ORDER BY p.NOME, f.DESCRICAO"),
                      {d});
        for (int i = 0; i < 2; ++i)
            sqlDriver(c.database(),
                      QStringLiteral("SELECT p.NOME, s.VALOR FROM SGRSUP s JOIN FPG p ON p.CODIGO = s.FPG WHERE "
                                     "s.FILIAL = '001' AND s.DATA >= ? AND s.DATA < ? ORDER BY p.NOME"),
                      {d, depois});
        sqlDriver(c.database(),
                  QStringLiteral("SELECT SUM(f.VLPGTO) FROM CTR c JOIN MOVFIN f ON f.NPED = c.NPED WHERE f.DC = 'C' "
                                 "AND f.BAIXA <> 'E' AND f.FILIAL = '001' AND f.DTLCTO = ?"),
                  {d});
    }
}

void mapaVendas(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    cash::MapaVendas m(c);
    int linhas = 0;
    for (auto _ : state) {
        // Same branch and day as the bare version, with the two last filters left empty.
        m.Abre(Filial, Dia.addDays(-10), QString(), QString());
        linhas = m.QryMapaVendas.recordCount();
    }
    state.counters["linhas"] = linhas;
}

void mapaVendasDriver(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    const QString d = Dia.addDays(-10).toString(Qt::ISODate), depois = Dia.addDays(-9).toString(Qt::ISODate);
    // Ends inside its WHERE clause so that each half of the union can append its own NSITE
    // condition.
    const QString sel = QStringLiteral(
        "SELECT f.NPED, f.FPG, f.TPNF, f.NDOCTO, f.NROBANCO, f.NF, f.VLPGTO, f.DTVENCTO, c.VLPED, c.DTPED, c.OP, "
        "cf.CODIGO, cf.NOME, p.NOME FROM CTR c JOIN CLIFORN cf ON cf.CODIGO = c.CLIFORN AND cf.TIPO = 'C' "
        "JOIN MOVFIN f ON f.NPED = c.NPED JOIN FPG p ON p.CODIGO = f.FPG WHERE f.BAIXA <> 'E' AND c.DTPED >= ? "
        "AND c.DTPED < ? AND c.OP IN ('2','I','L','4','N','0') AND c.FILIAL = '001'");
    for (auto _ : state) {
        // The halves cannot overlap, as NSITE is either null or above zero, so UNION ALL needs no
        // duplicate removal. The text of sel occurs twice and its two dates are bound twice. ORDER
        // BY 1 sorts the whole union by NPED.
        sqlDriver(c.database(), sel + QStringLiteral(" AND c.NSITE IS NULL UNION ALL ") + sel +
                                    QStringLiteral(" AND c.NSITE > 0 ORDER BY 1"),
                  {d, depois, d, depois});
        sqlDriver(c.database(),
                  QStringLiteral("SELECT COUNT(*) FROM CTR c WHERE c.BX IS NULL AND c.DTPED >= ? AND c.DTPED < ? "
                                 "AND c.OP IN ('2','I','L','4','N','0') AND c.FILIAL = '001'"),
                  {d, depois});
    }
}

void resumo(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    // One query object serves all passes and is opened again in each.
    db::Query q(&c);
    int linhas = 0;
    for (auto _ : state) {
        cash::AbreResumoDiario(q, Filial, Inicio, Dia);
        linhas = q.recordCount();
    }
    state.counters["linhas"] = linhas;
}

// One total per day, at most 365 rows for the year. Of the codes the fill uses, 'BR' is dropped,
// one row in five. A 'CL' row would count only with a positive value.
void resumoDriver(benchmark::State& state, db::Backend backend)
{
    bool ok = false;
    db::Connection& c = prepara(state, backend, ok);
    if (!ok)
        return;
    for (auto _ : state)
        sqlDriver(c.database(),
                  QStringLiteral("SELECT DTLCTO, SUM(VLPGTO) FROM MOVFIN WHERE FILIAL = '001' AND DTLCTO >= ? AND "
                                 "DTLCTO <= ? AND DC = 'C' AND BAIXA <> 'E' AND FPG NOT IN ('BR', 'RR', 'DC') AND "
                                 "(VLPGTO > 0 OR FPG <> 'CL') GROUP BY DTLCTO ORDER BY DTLCTO"),
                  {Inicio.toString(Qt::ISODate), Dia.toString(Qt::ISODate)});
}

} // namespace

// Registers a function once per engine, named like fechamento/SQLite, and runs it for at least a
// second. The last semicolon is left to the place of use.
#define CAIXA_BENCH(f)                                                                                      \
    BENCHMARK_CAPTURE(f, SQLite, db::Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(1.0);        \
    BENCHMARK_CAPTURE(f, PostgreSQL, db::Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(1.0)

// Where a bare version exists it is registered right after the function it is compared with, so
// the two appear together in the results.
CAIXA_BENCH(fechamento);
CAIXA_BENCH(fechamentoDriver);
CAIXA_BENCH(extratoPdf);
CAIXA_BENCH(extratoConjuntos);
CAIXA_BENCH(movimentoDia);
CAIXA_BENCH(movimentoDiaDriver);
CAIXA_BENCH(mapaVendas);
CAIXA_BENCH(mapaVendasDriver);
CAIXA_BENCH(resumo);
CAIXA_BENCH(resumoDriver);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
