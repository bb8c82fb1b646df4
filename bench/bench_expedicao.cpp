// The shipping desk on a shop's year: 200,000 operations, 100,000 customers and
// 300,000 receivables, of which a month of the branch holds 5,000 invoiced
// operations of 12,000 volumes; on SQLite and, when the test server is configured,
// PostgreSQL. Timed side by side: "&Filtrar" and its bare select on the raw driver;
// the label buffer of the 5,000 orders and the same reads as plain statements; the
// carrier spreadsheet of the 12,000 rows of the buffer (with the access keys read)
// and the workbook writer alone with the same cells; and the carrier list of the 5,000 orders to PDF.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "platform/sheet/escritorxlsx.h"
#include "shipping/maladirexped.h"
#include "shipping/planilhaexped.h"
#include "shipping/tfrmexped.h"
#include "shipping/tfrmreltransp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace nvx;

namespace {

// Volumes follows from DoMes and the QTCOMPL expression in the fill: each five orders hold 5 + 3 +
// 2 + 1 + 1 = 12 volumes, so 5,000 orders hold 12,000. The checks in the benchmarks compare
// against these numbers, so the constants and the fill must change together.
constexpr int Operacoes = 200000, Clientes = 100000, Receber = 300000, DoMes = 5000, Volumes = 12000;

using Base = nvx::bench::BaseBench;
// One base for each engine, SQLite at 0 and PostgreSQL at 1, shared by all the benchmarks and
// handed to rodaBenchmarks by main.
Base bases[2];

// Fills the tables in one transaction. The month's orders must be the only ones the listing finds,
// which rests on the two date ranges below not touching.
void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](int n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    // Builds a customer code padded to seven digits, so 42 becomes C0000042. The brackets around
    // the expression on PostgreSQL make the cast cover all of it, not just its last operand.
    const auto cliente = [&](const QString& expr) {
        return pg ? QStringLiteral("'C' || lpad((%1)::text, 7, '0')").arg(expr)
                  : QStringLiteral("printf('C%07d', %1)").arg(expr);
    };
    // 330 days from 1 April 2025 end on 24 February 2026, before the month being listed, so these
    // rows are left out by date whatever their branch or direction.
    const QString diaDoAno = pg ? QStringLiteral("date '2025-04-01' + (x % 330)")
                                : QStringLiteral("date('2025-04-01', '+' || (x % 330) || ' days')");
    // Days 1 to 28 of March 2026, all inside the listing, which has a start date but no end date.
    const QString diaDoMes = pg ? QStringLiteral("date '2026-03-01' + (x % 28)")
                                : QStringLiteral("date('2026-03-01', '+' || (x % 28) || ' days')");
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, ENDERECO, CEP, CIDADE, ESTADO, TELRES) VALUES "
                          "('001', 'LIVRARIA NORVANE', 'AV PAULISTA', '01310-100', 'SAO PAULO', 'SP', '1133334444')"));
    // The month's orders all use carrier 00001 and the rest of the year 00002.
    c.exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('00001', 'RAPIDO SUL'), ('00002', 'CORREIO NORTE')"));
    c.exec(QStringLiteral("INSERT INTO PAISES (CODIGO, NOME) VALUES (1058, 'BRASIL'), (6076, 'PORTUGAL')"));
    gera(Clientes,
         QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, CEP, PAIS, CGC, "
                        "TELRES)"),
         cliente(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, 'RUA ' || (x % 900), '' || (x % 300), "
                                                       "'BAIRRO', 'CURITIBA', 'PR', '80000-000', 1058, '12345678901', "
                                                       "'4133330000'"));
    // One customer in ten gets a delivery address, numbered from x + 1. Every seventh order of the
    // month points to one by that number, as x = 14 does to NREG 15; the CASE there has no ELSE,
    // so the other orders keep a null ENTREGA.
    gera(Clientes / 10, QStringLiteral("INSERT INTO ENTREGA (NREG, CODIGO, CONTATOE, ENDE, NUME, BAIRROE, CIDE, UFE, CEPE)"),
         QStringLiteral("x + 1, ") + cliente(QStringLiteral("x * 10"))
             + QStringLiteral(", 'CONTATO ' || x, 'RUA ENTREGA', '1', 'CENTRO', 'LISBOA', 'EX', '1100-001'"));
    // The month of the branch: 5,000 invoiced operations, 12,000 volumes.
    gera(DoMes,
         QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, QTCOMPL, TRANSP, NF, VLPED, "
                        "ENTREGA, PESO)"),
         QStringLiteral("x + 1, ") + cliente(QStringLiteral("(x * 17) % %1").arg(Clientes)) + QStringLiteral(", 'C', ")
             + diaDoMes
             + QStringLiteral(", 'S', '2', '001', CASE x % 5 WHEN 0 THEN 5 WHEN 1 THEN 3 WHEN 2 THEN 2 ELSE 1 END, "
                              "'00001', x + 1, 100, CASE WHEN x % 7 = 0 THEN (x % 10000) + 1 END, '1,5'"));
    // The rest of the year, other branches and incoming operations.
    gera(Operacoes - DoMes,
         QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, QTCOMPL, TRANSP, NF, VLPED)"),
         QStringLiteral("x + %1, ").arg(DoMes + 1) + cliente(QStringLiteral("x % %1").arg(Clientes))
             + QStringLiteral(", 'C', ") + diaDoAno
             + QStringLiteral(", CASE WHEN x % 3 = 0 THEN 'E' ELSE 'S' END, '2', CASE WHEN x % 2 = 0 THEN '002' ELSE "
                              "'001' END, 1, '00002', x, 50"));
    // One invoice for each order of the month, with the same NPED and NF as the order. SQLite does
    // not accept the date keyword before a literal, so the replace leaves only the quoted text
    // there; on PostgreSQL it changes nothing.
    gera(DoMes, QStringLiteral("INSERT INTO NFISCAL (NPED, NF, DTEMISSAO, XML)"),
         QStringLiteral("x + 1, x + 1, date '2026-03-02', '41260312345678000199550010000050011000050016'")
             .replace(QStringLiteral("date '2026-03-02'"), pg ? QStringLiteral("date '2026-03-02'")
                                                               : QStringLiteral("'2026-03-02'")));
    // Each customer gets three receivables, 100,000 rows apart. As 100,000 divides by 4, all three
    // have the same BAIXA, so one customer in four has three rows with 'N' and the others none.
    gera(Receber, QStringLiteral("INSERT INTO MOVFIN (CLIFORN, TIPO, BAIXA, FPG, DTPGTO, VLPGTO)"),
         cliente(QStringLiteral("x % %1").arg(Clientes)) + QStringLiteral(", 'C', CASE WHEN x % 4 = 0 THEN 'N' ELSE 'S' "
                                                                          "END, 'BR', ")
             + diaDoAno + QStringLiteral(", 10"));
    c.commit();
    // Run after the commit, so the planner has statistics on the full tables before anything is
    // timed.
    c.exec(QStringLiteral("ANALYZE"));
}

// Returns false when the base cannot be used, and each benchmark then returns before touching a
// screen or a connection.
bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// Usable only after prepara has succeeded for the same engine, since the pointer is dereferenced
// without a check.
db::Connection& conexao(db::Backend backend)
{
    return *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
}

// The screen listing the month, with every order marked.
std::unique_ptr<shipping::TFrmExped> telaDoMes(benchmark::State& state)
{
    // Called outside the timed loops. It filters from 1 March 2026 and checks the 5,000 orders,
    // then marks them and checks the 12,000 labels, so that a wrong fill shows as an error and not
    // as a fast time.
    auto f = std::make_unique<shipping::TFrmExped>();
    f->EdtInicio->setText(QStringLiteral("01/03/26"));
    f->BtnFiltrarClick();
    if (f->Ctr().recordCount() != DoMes)
        state.SkipWithError("the list does not hold the month");
    f->BtnVis->click();
    if (f->Etiquetas() != Volumes)
        state.SkipWithError("not every volume marked");
    return f;
}

// Binds by position, so the values must come in the order of the question marks. The count it
// returns gives the callers something to pass to DoNotOptimize.
int leCru(db::Connection& c, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    nvx::bench::exige(q, valores);
    // Every column of every row, as the screen holds them.
    int n = 0;
    // Read after the query has run, when the driver knows the result's columns.
    const int colunas = q.record().count();
    while (q.next())
        for (int i = 0; i < colunas; ++i)
            n += q.value(i).isValid();
    return n;
}

// The four values are the customer type, the order type, the start date and the branch, in that
// order. The last sort key, nped, settles ties between orders with the same date and customer
// name.
const QString kListagem = QStringLiteral(
    "select ctr.*, cf.codigo, cf.nome, cf.razsocial, cf.endereco, cf.num, cf.complemento, cf.bairro, cf.cidade, "
    "cf.estado, cf.cep, cf.pais, cf.cgc, cf.contato, cf.telres, cf.telcom, cf.cargo, ' ' as imp from ctr inner join "
    "cliforn cf on ctr.cliforn = cf.codigo and cf.tipo = ? where ctr.tipo = ? and ctr.dtped >= ? and ctr.es = 'S' and "
    "ctr.op <> '0' and ctr.bx is null and ctr.filial = ? order by ctr.dtped, cf.nome, ctr.nped");

// Times the screen's filter or, with cru, the plain select with the same start date and branch.
void filtrar(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    if (cru) {
        for (auto _ : state)
            benchmark::DoNotOptimize(leCru(conexao(backend), kListagem,
                                           {QStringLiteral("C"), QStringLiteral("C"), QDate(2026, 3, 1),
                                            QStringLiteral("001")}));
        return;
    }
    // Built once before the loop, so creating the screen is not counted; each pass repeats only
    // the filter and the check of its row count.
    shipping::TFrmExped f;
    f.EdtInicio->setText(QStringLiteral("01/03/26"));
    for (auto _ : state) {
        f.BtnFiltrarClick();
        if (f.Ctr().recordCount() != DoMes)
            state.SkipWithError("the list does not hold the month");
    }
}

// Times the filling of the label buffer or, with cru, only the reads: orders, delivery addresses,
// carriers and countries, without building a row per volume.
void buffer(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    if (cru) {
        db::Connection& c = conexao(backend);
        for (auto _ : state) {
            int n = leCru(c, kListagem, {QStringLiteral("C"), QStringLiteral("C"), QDate(2026, 3, 1), QStringLiteral("001")});
            // Fetches all the addresses in one statement. Orders with a null ENTREGA match nothing
            // in the subselect.
            n += leCru(c, QStringLiteral("select * from ENTREGA where NREG in (select ENTREGA from CTR where FILIAL = "
                                         "'001' and DTPED >= ? and ES = 'S')"),
                       {QDate(2026, 3, 1)});
            n += leCru(c, QStringLiteral("select CODIGO, NOME from TRANSP"));
            n += leCru(c, QStringLiteral("select CODIGO, NOME from PAISES"));
            benchmark::DoNotOptimize(n);
        }
        return;
    }
    auto f = telaDoMes(state);
    for (auto _ : state) {
        f->GeraMalaDir();
        // The buffer is shared through core::DM and filled again on each pass, so an exact count
        // also shows that rows from the pass before have not piled up.
        if (core::DM->MalaDir.recordCount() != Volumes)
            state.SkipWithError("not one row per volume");
    }
}

// Times the carrier spreadsheet from the buffer or, with soEscritor, the workbook writer with
// fixed cells of similar shape.
void planilha(benchmark::State& state, db::Backend backend, bool soEscritor)
{
    if (!prepara(state, backend))
        return;
    auto f = telaDoMes(state);
    // Filled once before the loop, so the time is that of the spreadsheet alone. The writer's run
    // does this too, though it reads none of it.
    const shipping::MalaDirGerada g = f->GeraMalaDir();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("transportadora.xlsx"));
    for (auto _ : state) {
        if (!soEscritor) {
            if (!shipping::GravaPlanilhaExped(core::DM->MalaDir, g.pedidos, arquivo))
                state.SkipWithError("the workbook was not written");
            continue;
        }
        // A heading row of 15 cells, then 14 cells on each of the 12,000 rows, column 13 being
        // left empty: 168,000 cells in all. The fixed texts take no reading or formatting, so the
        // difference between the two runs is the cost around the writer.
        sheet::EscritorXlsx p(arquivo, true);
        p.novaPlanilha();
        for (int c = 0; c < 15; ++c)
            p.escreve(0, c, QStringLiteral("TITULO"));
        for (int l = 1; l <= Volumes; ++l) {
            for (int c = 0; c < 10; ++c)
                p.escreve(l, c, QStringLiteral("CLIENTE 12345"), sheet::EscritorXlsx::Estilo::Texto);
            p.escreve(l, 10, 1.5);
            p.escreve(l, 11, l);
            p.escreve(l, 12, QStringLiteral("123.456.789-01"), sheet::EscritorXlsx::Estilo::Texto);
            p.escreve(l, 14, QStringLiteral("41260312345678000199550010000050011000050016"),
                      sheet::EscritorXlsx::Estilo::Texto);
        }
        p.fecha();
    }
}

// Here the buffer is filled inside the loop, so the time covers both the labels and the PDF.
void relatorio(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    auto f = telaDoMes(state);
    // Chosen before GeraMalaDir runs, so the buffer is generated with the carrier list selected.
    f->Modelo->setCurrentIndex(shipping::kRelTransportadora);
    QTemporaryDir pasta;
    for (auto _ : state) {
        const shipping::MalaDirGerada g = f->GeraMalaDir();
        // Reads the shared buffer, so it has to be created after GeraMalaDir has filled it on this
        // pass.
        shipping::TFrmRelTransp r(core::DM->MalaDir);
        r.NomeTransp = QStringLiteral("RAPIDO SUL");
        r.Lblqtde = QString::number(g.volumes);
        if (!r.QR.exportPdf(pasta.filePath(QStringLiteral("transportadora.pdf"))) || g.volumes != Volumes)
            state.SkipWithError("the carrier list was not written");
    }
}

// The flag at the end picks the side: false runs the program's own code and true its baseline.
// Both sides are registered next to each other, with the same unit and at least two seconds each,
// so their lines can be compared directly.
BENCHMARK_CAPTURE(filtrar, SQLite_screen, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(filtrar, SQLite_bare, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(buffer, SQLite_screen, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(buffer, SQLite_plain, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, SQLite_screen, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, SQLite_writer, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
// Has no baseline beside it, hence no flag.
BENCHMARK_CAPTURE(relatorio, SQLite_pdf, db::Backend::SQLite)->Unit(benchmark::kMillisecond)->MinTime(2);
// The same seven measurements on PostgreSQL, in the same order.
BENCHMARK_CAPTURE(filtrar, PostgreSQL_screen, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(filtrar, PostgreSQL_bare, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(buffer, PostgreSQL_screen, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(buffer, PostgreSQL_plain, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, PostgreSQL_screen, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, PostgreSQL_writer, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(relatorio, PostgreSQL_pdf, db::Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
