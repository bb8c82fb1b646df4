// The fiscal reports over a generated branch: "Todas as Operações" of a month of
// 20,000 invoices laid out to PDF, and the GIA summary by state of a year of 200,000
// operations with 2,000,000 item rows, on SQLite and, when the test server is
// configured, PostgreSQL. Each beside its baseline: the report's statement through the
// driver with the report engine fed those same rows; the summary's statement through
// the driver, every row read. At the end each ratio and the goal (within 2 times) is
// printed.
#include "app/registro.h"
#include "bench/basebench.h"
#include "fiscal_export/reports/relatoriofiscal.h"
#include "fiscal_export/reports/resumogia.h"
#include "fiscal_export/reports/tfrmrelnfvd.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace nvx;
using namespace nvx::fiscal_export::reports;

namespace {

// Default sizes give 200,000 - 20,000 = 180,000 operations outside the month's batch and 2,000,000
// / 200,000 = 10 items per operation. Operacoes must not be below NotasMes, since preenche inserts
// their difference as a row count.
const int NotasMes = nvx::bench::tamanho("NVX_BENCH_NOTAS_MES", 20000);
const int Operacoes = nvx::bench::tamanho("NVX_BENCH_OPERACOES", 200000);
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 2000000);
// Client codes are drawn as x % Clientes for both invoices and operations. NotasMes has to stay a
// multiple of this number. Invoice 20,001 is row 0 of the second batch and gets client 0, and its
// CTR row has x = 20,000, where 20,000 % 2,000 is also 0. With 3,000 monthly invoices, invoice
// 3,001 would have client 0 against client 1,000 in CTR, and the summary's join on cliforn would
// lose it.
const int Clientes = 2000;

// One array serves all the benchmarks: prepara passes it on when opening a base, and main hands
// the same array to the runner.
nvx::bench::BaseBench bases[2];
// Times keyed as "Todas/SQLite" or "TodasBase/SQLite"; resumo rebuilds these keys by hand, so a
// renamed measurement has to be renamed there too.
std::map<std::string, double> medidas;
// Holds the PDF the reports write. Qt removes the directory when this object is destroyed.
QTemporaryDir pasta;

// Loads one base with generated rows. Each insere call supplies an SQL expression list over the
// row number x, which starts at 0, so x + 1 yields numbers from 1. The values depend on x alone,
// so both engines get the same data.
void preenche(db::Connection& c, const nvx::bench::Gerador& g)
{
    // The month's invoices lie in March; the rest of the year's operations around it.
    const QString dia = g.pg ? QStringLiteral("(DATE '2025-03-01' + (x % 31) * INTERVAL '1 day')")
                             : QStringLiteral("date('2025-03-01', '+' || (x % 31) || ' days')");
    // 2025 has 365 days, so offsets 0 to 364 run from 1 January to 31 December and no row leaves
    // the year the summary asks for.
    const QString diaAno = g.pg ? QStringLiteral("(DATE '2025-01-01' + (x % 365) * INTERVAL '1 day')")
                                : QStringLiteral("date('2025-01-01', '+' || (x % 365) || ' days')");
    // A PostgreSQL boolean column refuses the integer 1, while SQLite stores booleans as integers.
    const QString verdadeiro = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    // One transaction around all the inserts spares a separate commit for each statement.
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, ESTADO) VALUES ('001', 'LIVRARIA', 'SP')"));
    c.exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME) VALUES ('SP', 'SAO PAULO'), ('RJ', 'RIO DE JANEIRO'), ('MG', 'MINAS GERAIS')"));
    g.insere(c, Clientes, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, INSCR)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, 'CLIENTE ' || x || ' LTDA', 'J', '', '123'"));
    // The month: sales (every 20th cancelled) of three CFOPs and states, on operations
    // 1 .. NotasMes; the year's other operations follow with their invoices.
    const QString cfop = QStringLiteral("CASE x % 3 WHEN 0 THEN '5102' WHEN 1 THEN '6102' ELSE '6108' END");
    // Uses the same x % 3 as the CFOP above, so within an invoice 5102 goes with SP, 6102 with RJ
    // and 6108 with MG.
    const QString uf = QStringLiteral("CASE x % 3 WHEN 0 THEN 'SP' WHEN 1 THEN 'RJ' ELSE 'MG' END");
    const QString notas = QStringLiteral(
        "INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, ES, CLIFORN, TIPOCF, FILIAL, DTCAD, DTEMISSAO, CODFISCAL, NATOP, UF,"
        " VLCONTABIL, VLFRETE, BASEICMS, IMPICMS, BASEICMSST, IMPICMSST, IMPIPI, NOSSANF, STATUSNF)");
    // The columns from SERIE to FILIAL, shared by both batches. The arg call is applied to the
    // client expression alone, before the pieces are joined.
    const QString valoresNota = QStringLiteral(", '1', 'NE', CASE WHEN x % 20 = 0 THEN 'C' ELSE 'S' END, ")
        + g.codigo(QStringLiteral("x % %1").arg(Clientes)) + QStringLiteral(", 'CL', '001', ");
    // NPED and NF get the same number, which lets the CTR rows below point at their invoice with x
    // + 1.
    g.insere(c, NotasMes, notas,
             QStringLiteral("x + 1, x + 1") + valoresNota + dia + QStringLiteral(", ") + dia + QStringLiteral(", ") + cfop
                 + QStringLiteral(", 'VENDA', ") + uf + QStringLiteral(", 110, 10, 100, 18, 0, 0, 0, ") + verdadeiro
                 + QStringLiteral(", 0"));
    // Numbering goes on where the month's batch ended: row 0 becomes NPED and NF 20,001, so the
    // two batches never share a number.
    g.insere(c, Operacoes - NotasMes, notas,
             QStringLiteral("x + %1, x + %1").arg(NotasMes + 1) + valoresNota + diaAno + QStringLiteral(", ") + diaAno
                 + QStringLiteral(", ") + cfop + QStringLiteral(", 'VENDA', ") + uf
                 + QStringLiteral(", 110, 10, 100, 18, 0, 0, 0, ") + verdadeiro + QStringLiteral(", 0"));
    // NF, SERIE, TPNF, FILIAL and CLIFORN repeat the invoice's values because the summary's
    // baseline joins on all five. OP is '2', which passes that statement's filter against '0'.
    g.insere(c, Operacoes,
             QStringLiteral("INSERT INTO CTR (NPED, OP, ES, BX, TIPO, FILIAL, DTPED, CLIFORN, NF, SERIE, TPNF)"),
             QStringLiteral("x + 1, '2', 'S', '', 'C', '001', ") + (g.pg ? QStringLiteral("DATE '2025-01-01'") : QStringLiteral("'2025-01-01'"))
                 + QStringLiteral(", ") + g.codigo(QStringLiteral("x % %1").arg(Clientes)) + QStringLiteral(", x + 1, '1', 'NE'"));
    // The lower bound of 1 keeps the divisor in the item expressions from becoming 0 when fewer
    // items than operations are configured.
    const int porOperacao = qMax(1, Itens / Operacoes);
    // Integer division groups consecutive items: with 10 per operation, x = 0 to 9 belong to NPED
    // 1 and x = 10 starts NPED 2. Ten items then add up to freight 10, ICMS base 100 and ICMS 18,
    // the same amounts the invoice carries.
    g.insere(c, Itens, QStringLiteral("INSERT INTO MOVCLI (NREG, NPED, NBOOK, CFOP, QTDE, PRUNIT, VFRETE, BASEICMS, VICMS, VIPI,"
                                      " BASEICMSST, VST, FILIAL)"),
             QStringLiteral("x + 1, x / %1 + 1, '000001', CASE (x / %1) % 3 WHEN 0 THEN '5102' WHEN 1 THEN '6102' ELSE '6108' END,"
                            " 1 + x % 3, 10, 1, 10, 1.8, 0, 0, 0, '001'")
                 .arg(porOperacao));
    c.commit();
    // Run after the load so that the planner's statistics describe the filled tables; the
    // multi-table joins depend on them for a sensible plan.
    c.exec(QStringLiteral("ANALYZE"));
}

// Has to come first in each benchmark, which then works on core::DM->connection(). On false the
// caller returns without measuring, and resumo finds no time for that pair.
bool prepara(benchmark::State& state, db::Backend backend)
{
    const nvx::bench::Gerador g{backend == db::Backend::PostgreSQL};
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, esquemaCompleto(),
                                         [&](db::Connection& c) { preenche(c, g); });
}

// The period and branch must stay equal to the values bound in todasBase, or the two sides would
// report different rows.
CriteriosRelFisc todasDoMes()
{
    CriteriosRelFisc c;
    c.tipoRel = QStringLiteral("T");
    c.inicio = QDate(2025, 3, 1);
    c.fim = QDate(2025, 3, 31);
    c.filial = QStringLiteral("001");
    c.ufEmpresa = QStringLiteral("SP");
    return c;
}

// Both sides of the comparison go through here, so the layout cost is in both times. A failed
// export throws, so a run that wrote nothing does not pass as a fast one. Each call writes to the
// same file name.
void pdf(const std::vector<LinhaRelFisc>& linhas)
{
    TFrmRelNFVd rel(linhas, QStringLiteral("T"), {});
    rel.Tit = QStringLiteral("Todas as Operações: 01/03/2025 a 31/03/2025");
    if (!rel.QR.exportPdf(pasta.filePath(QStringLiteral("todas.pdf"))))
        throw std::runtime_error("PDF não gravado");
}

// From the criteria to the PDF.
void todas(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // Selection and layout sit in one measured step, so the time covers reading the rows as well
    // as writing the PDF.
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Todas", backend), [] {},
                             [&] { pdf(SelecionaNotasFiscais(core::DM->connection(), todasDoMes())); });
}

// The same rows read straight through the driver by one plain statement, and the
// report engine fed them.
void todasBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // The column order is a contract with the numeric indexes in the loop below: inserting a
    // column here shifts each value(n) after it.
    const QString sql = QStringLiteral(
        "select nf.dtcad, nf.dtemissao, nf.natop, nf.codfiscal, nf.es, nf.nf, nf.serie, nf.tpnf, nf.vlfrete, nf.uf,"
        " nf.vlcontabil, nf.baseicms, nf.impicms, nf.impipi, nf.baseicmsst, nf.impicmsst, nf.cliforn, cf.nome,"
        " cf.razsocial, cf.fj, cf.cgc, cf.inscr from nfiscal nf join cliforn cf on cf.codigo = nf.cliforn and cf.tipo = 'C'"
        " where nf.tipocf = 'CL' and nf.dtcad >= ? and nf.dtcad <= ? and nf.filial = ? order by nf.codfiscal, nf.natop, nf.uf, nf.nf");
    const QVariantList valores{core::DM->connection().toDb(QDate(2025, 3, 1)), core::DM->connection().toDb(QDate(2025, 3, 31)),
                               QStringLiteral("001")};
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("TodasBase", backend), [] {}, [&] {
        QSqlQuery s(core::DM->connection().database());
        // Forward-only lets the driver skip caching rows for backward movement; Qt wants it set
        // before the query is executed.
        s.setForwardOnly(true);
        s.prepare(sql);
        nvx::bench::exige(s, valores);
        std::vector<LinhaRelFisc> linhas;
        while (s.next()) {
            LinhaRelFisc l;
            l.dtcad = s.value(0).toDate();
            l.dtemissao = s.value(1).toDate();
            l.natop = s.value(2).toString();
            l.codfiscal = s.value(3).toString();
            l.es = s.value(4).toString();
            l.nf = s.value(5).toInt();
            l.serie = s.value(6).toString();
            l.tpnf = s.value(7).toString();
            l.vlfrete = Currency::fromDouble(s.value(8).toDouble());
            l.uf = s.value(9).toString();
            l.vlcontabil = Currency::fromDouble(s.value(10).toDouble());
            l.baseicms = Currency::fromDouble(s.value(11).toDouble());
            l.impicms = Currency::fromDouble(s.value(12).toDouble());
            l.cliforn = s.value(16).toString();
            l.razsocial = s.value(18).toString();
            linhas.push_back(l);
        }
        pdf(linhas);
    });
}

void gia(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Gia", backend), [] {}, [&] {
        // Passing the size to DoNotOptimize keeps the result in use, so the compiler cannot drop
        // the work.
        benchmark::DoNotOptimize(
            ResumoGia(core::DM->connection(), QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("001"), true).size());
    });
}

// The year's items by state, direction and CFOP in one plain statement of the item
// table, every row read.
void giaBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    // Cancelled invoices, one in twenty, are left out by es <> 'C', leaving only 'S'. With three
    // states and three CFOPs at most nine rows come back, so the time goes into the joins and sums
    // rather than the fetching.
    const QString sql = QStringLiteral(
        "select nf.uf, nf.es, mov.cfop, sum(mov.vfrete), sum(mov.baseicms), sum(mov.vicms), sum(mov.vipi),"
        " sum(mov.baseicmsst), sum(mov.vst), sum(mov.prunit * mov.qtde) from ctr join movcli mov on mov.nped = ctr.nped"
        " join nfiscal nf on nf.nf = ctr.nf and nf.serie = ctr.serie and nf.cliforn = ctr.cliforn and nf.filial = ctr.filial"
        " and nf.tpnf = ctr.tpnf where nf.dtcad >= ? and nf.dtcad <= ? and nf.es <> 'C' and ctr.op <> '0'"
        " and ctr.filial = ? group by nf.uf, nf.es, mov.cfop order by nf.uf, nf.es, mov.cfop");
    const QVariantList valores{core::DM->connection().toDb(QDate(2025, 1, 1)), core::DM->connection().toDb(QDate(2025, 12, 31)),
                               QStringLiteral("001")};
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("GiaBase", backend), [] {}, [&] {
        QSqlQuery s(core::DM->connection().database());
        s.setForwardOnly(true);
        s.prepare(sql);
        nvx::bench::exige(s, valores);
        int linhas = 0;
        while (s.next())
            ++linhas;
        benchmark::DoNotOptimize(linhas);
    });
}

// Generates one function per engine, because BENCHMARK registers a named function. Iterations(3)
// fixes the count instead of letting the library choose it.
#define NVX_RELFISC(funcao, nome)                                                                     \
    void BM_##nome##_SQLite(benchmark::State& s) { funcao(s, db::Backend::SQLite); }                  \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { funcao(s, db::Backend::PostgreSQL); }          \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);                       \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

NVX_RELFISC(todas, Todas)
NVX_RELFISC(todasBase, TodasBase)
NVX_RELFISC(gia, Gia)
NVX_RELFISC(giaBase, GiaBase)

void resumo()
{
    for (const char* motor : {"SQLite", "PostgreSQL"})
        for (const char* passo : {"Todas", "Gia"}) {
            // A missing key makes operator[] insert 0, and the test below then skips the pair.
            // This covers an engine that was not available and a benchmark left out by a filter,
            // and it also keeps the division from meeting a zero base.
            const double v = medidas[std::string(passo) + "/" + motor];
            const double b = medidas[std::string(passo) + "Base/" + motor];
            if (v <= 0 || b <= 0)
                continue;
            // For example, 900 ms against a base of 500 ms prints 1.80 and "ok"; 1,100 ms prints
            // 2.20 and "FORA DA META". The verdict is only printed and does not change the exit
            // code here.
            std::printf("%s: %s %.1f ms, base %.1f ms, razão %.2f (meta <= 2): %s\n", motor, passo, v, b, v / b,
                        v <= 2 * b ? "ok" : "FORA DA META");
        }
}

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases, resumo);
}
