// Product and mailing labels on a shop's year: 200,000 operations (5,000 supplier
// entries of the branch), 2,000,000 movement rows, 100,000 customers and 1,000,000
// products; on SQLite and, when the test server is configured, PostgreSQL. Timed
// side by side: "&Filtrar" over the year's entries and its bare select; the labels of
// 200 marked entries (20,000 units) and the same reads as bare statements; 2,000
// thermal labels of each model into a file port and the label writers alone; the
// sheet of 2,000 labels to PDF and the report engine alone on the same form; and the
// mailing spreadsheet of 20,000 customers, the workbook writer alone and the customers' statement alone.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/sheet/escritorxlsx.h"
#include "shipping/etiquetasclientes.h"
#include "shipping/etiquetasprodutos.h"
#include "shipping/labels/bibzebra.h"
#include "shipping/labels/tfrmnvetq.h"
#include "shipping/maladirexped.h"
#include "shipping/tfrmcetiqf.h"
#include "shipping/tfrmretiqf.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

using namespace nvx;

namespace {

// The totals include the entries: 200,000 operations are 5,000 entries and 195,000 sales, and
// 2,000,000 movements are 50,000 entry items and 1,950,000 sale items.
constexpr int Operacoes = 200000, Movimentos = 2000000, Clientes = 100000, Produtos = 1000000;
// 200 marked entries of 10 items with 10 units each make the 20,000 units geraArq expects. Mala
// times 5 equals Clientes, which lets the mailing list take one customer in five.
constexpr int Entradas = 5000, ItensEntrada = 10, Marcadas = 200, Termicas = 2000, Mala = 20000;

using Base = nvx::bench::BaseBench;
// Slot 0 is SQLite's and slot 1 PostgreSQL's, as conexao reads them. The benchmarks that use a
// database share them.
Base bases[2];

// Loads the year with generated insert-selects, where the database computes the rows from a
// counter x, instead of binding millions of rows. The formulas take x as counted from 0. `pg`
// picks the dialect where the two backends differ: padding, dates and booleans.
void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](qint64 n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    // Builds C and seven digits, so 25 becomes C0000025. planilha formats its codes the same way
    // and depends on this to find its customers.
    const auto cliente = [&](const QString& expr) {
        return pg ? QStringLiteral("'C' || lpad((%1)::text, 7, '0')").arg(expr)
                  : QStringLiteral("printf('C%07d', %1)").arg(expr);
    };
    // Spreads the rows over 330 days from 1 April 2025, to 24 February 2026. None falls before the
    // start date typed in telaDoAno, so that date leaves no entry out.
    const QString diaDoAno = pg ? QStringLiteral("date '2025-04-01' + (x % 330)")
                                : QStringLiteral("date('2025-04-01', '+' || (x % 330) || ' days')");
    c.beginTransaction();
    // Prices run from 10 to 99 and 5,000 authors repeat over the million titles.
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, ISBN1, SELLPR, MOEDA, ATIVO)"),
         g.codigo(QStringLiteral("x")) + QStringLiteral(", 'AUTOR ' || (x % 5000), 'TITULO DO LIVRO ' || x, "
                                                        "'9780306406157', 10 + (x % 90), 'R', ")
             + (pg ? QStringLiteral("true") : QStringLiteral("1")));
    gera(Clientes,
         QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CONTATO, TELRES, TELCOM, TEL2, CELULAR, DTNASC)"),
         cliente(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, 'CONTATO', '4133330000', '4133330001', "
                                                       "'4133330002', '41999990000', ")
             + diaDoAno);
    // One hundred suppliers, with F before the product-style code. The entries choose among them
    // with x % 100.
    gera(100, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME)"),
         QStringLiteral("'F' || ") + g.codigo(QStringLiteral("x")) + QStringLiteral(", 'F', 'EDITORA ' || x"));
    // The branch's supplier entries of the year, then sales.
    gera(Entradas, QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, NF, VLPED)"),
         QStringLiteral("x + 1, 'F' || ") + g.codigo(QStringLiteral("x % 100")) + QStringLiteral(", 'F', ") + diaDoAno
             + QStringLiteral(", 'E', CASE WHEN x % 2 = 0 THEN '6' ELSE '5' END, '001', x + 1, 1000"));
    // Sales are numbered on from the entries, starting at 5,001. Their operation 2 keeps them out
    // of a list that asks for 5 and 6, so they are the bulk the filter has to pass over.
    gera(Operacoes - Entradas, QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, TIPO, DTPED, ES, OP, FILIAL, NF, VLPED)"),
         QStringLiteral("x + %1, ").arg(Entradas + 1) + cliente(QStringLiteral("x % %1").arg(Clientes))
             + QStringLiteral(", 'C', ") + diaDoAno + QStringLiteral(", 'S', '2', '001', x, 50"));
    // Ten consecutive values of x make one entry: x = 12 is an item of entry 2, for product 84.
    // The step of 7 spreads the items over the catalogue, and 50,000 times 7 stays under a
    // million, so no product repeats.
    gera(Entradas * ItensEntrada, QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, QTDE)"),
         QStringLiteral("(x / %1) + 1, ").arg(ItensEntrada) + g.codigo(QStringLiteral("(x * 7) % %1").arg(Produtos))
             + QStringLiteral(", 10"));
    // The modulus deals the 1,950,000 rows over the 195,000 sales, ten for each, numbered 5,001 to
    // 200,000.
    gera(Movimentos - Entradas * ItensEntrada, QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, QTDE)"),
         QStringLiteral("%1 + (x % %2), ").arg(Entradas + 1).arg(Operacoes - Entradas)
             + g.codigo(QStringLiteral("(x * 13) % %1").arg(Produtos)) + QStringLiteral(", 1"));
    c.commit();
    // Gathers statistics once the rows are in, so that the planner chooses its plans for the full
    // tables.
    c.exec(QStringLiteral("ANALYZE"));
}

// False means that the base is not available; the callers then return before their loop and before
// using conexao.
bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// Dereferences the slot's connection, so it may be called only after prepara has returned true for
// the same backend.
db::Connection& conexao(db::Backend backend)
{
    return *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
}

// The baseline for the screens' reads: it runs the statement and takes each column of each row, so
// that the driver's conversion of the values is timed too. The result counts valid values, not
// rows, and gives the callers something to hand to DoNotOptimize.
int leCru(db::Connection& c, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(c.database());
    // Spares Qt from keeping the rows already read. It has to be set before the statement is
    // executed.
    q.setForwardOnly(true);
    q.prepare(sql);
    nvx::bench::exige(q, valores);
    int n = 0;
    const int colunas = q.record().count();
    while (q.next())
        for (int i = 0; i < colunas; ++i)
            n += q.value(i).isValid();
    return n;
}

// The year's entries with the supplier's name, in date order. It binds the start date and then the
// branch; operations 5 and 6 are the two that preenche gives to entries.
const QString kEntradas = QStringLiteral(
    "select ctr.nped, ctr.dtped, ctr.nf, ctr.serie, ctr.es, ctr.vlped, ctr.cliforn, ff.nome, ' ' as imp from ctr inner join cliforn ff on "
    "ctr.cliforn = ff.codigo and ff.tipo = 'F' where ctr.dtped >= ? and ctr.filial = ? and ctr.op in ('5', '6') "
    "order by ctr.dtped, ctr.nped");

// Opens the form already filtered on the year, for filtrar and geraArq, outside their timed loops.
// The form is returned even when the count is wrong; the benchmark has then been marked as skipped
// with an error.
std::unique_ptr<shipping::TFrmCEtiqf> telaDoAno(benchmark::State& state)
{
    auto f = std::make_unique<shipping::TFrmCEtiqf>();
    // 1 April 2025, the first day of the generated year and the date the bare select binds.
    f->EdtInicio->setText(QStringLiteral("01/04/25"));
    f->BtnFiltrarClick();
    if (f->Ctr.recordCount() != Entradas)
        state.SkipWithError("the list does not hold the year's entries");
    return f;
}

void filtrar(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    if (cru) {
        for (auto _ : state)
            benchmark::DoNotOptimize(leCru(conexao(backend), kEntradas, {QDate(2025, 4, 1), QStringLiteral("001")}));
        return;
    }
    // Building the form and its first filtering are not timed; the loop measures repeated clicks
    // on a screen already open.
    auto f = telaDoAno(state);
    for (auto _ : state) {
        f->BtnFiltrarClick();
        // Checked in each pass, so that a list cut short cannot appear as a good time.
        if (f->Ctr.recordCount() != Entradas)
            state.SkipWithError("the list does not hold the year's entries");
    }
}

// Marks 200 entries on the screen and then times either GeraARQ or the same reads as bare
// statements.
void geraArq(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    auto f = telaDoAno(state);
    QList<qint64> marcadas;
    for (int i = 0; i < Marcadas; ++i) {
        // Marks one row in 25 (5,000 / 200): rows 0, 25, 50 and so on to 4,975. As the list is in
        // date order, the marks spread over the year.
        f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(i * (Entradas / Marcadas), 0));
        f->DBGrid1DblClick();
        // Reads the number of the entry Ctr stands on after the double click, so the baseline
        // reads the entries that were marked.
        marcadas << f->Ctr[QStringLiteral("NPED")].value().toLongLong();
    }
    f->ModCB->setCurrentIndex(shipping::TFrmCEtiqf::Matricial);
    for (auto _ : state) {
        if (cru) {
            int n = 0;
            // One statement for each entry, prepared again by leCru each time, so the baseline
            // includes 200 preparations per pass.
            for (qint64 nped : marcadas)
                n += leCru(conexao(backend),
                           QStringLiteral("select mov.nbook, mov.qtde, l.author, l.title, l.isbn1, l.sellpr, l.moeda "
                                          "from MOVFOR mov inner join livros l on mov.nbook = l.nbook where mov.nped = ? "
                                          "order by mov.nreg"),
                           {nped});
            benchmark::DoNotOptimize(n);
            continue;
        }
        int unidades = 0;
        for (const shipping::ProdutoEtiqueta& p : f->GeraARQ())
            unidades += p.qtde;
        // 200 entries times 10 items times 10 units. The total is checked because a missing entry
        // would make the time look better.
        if (unidades != Marcadas * ItensEntrada * 10)
            state.SkipWithError("not 20,000 units");
    }
}

// 500 products with 4 units each, which make the 2,000 labels.
QList<shipping::ProdutoEtiqueta> produtos()
{
    QList<shipping::ProdutoEtiqueta> r;
    for (int i = 0; i < Termicas / 4; ++i)
        r << shipping::ProdutoEtiqueta{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                       QStringLiteral("TITULO DO LIVRO %1").arg(i), QStringLiteral("AUTOR"),
                                       QStringLiteral("9780306406157"), QStringLiteral("R"), 49.9, 4};
    return r;
}

// Prints the labels through ImprimeTermicas or, with `soEscritores`, through the label writers
// directly. Both ways go to a file, so no printer takes part in the time.
void termicas(benchmark::State& state, shipping::ModeloTermico modelo, bool soEscritores)
{
    QTemporaryDir pasta;
    const QString porta = pasta.filePath(QStringLiteral("etiquetas.prn"));
    // The port is a global setting, so it is pointed at this run's folder before anything prints.
    // It keeps the value after the return, and each call sets its own.
    core::principal().vImpEtiq = QStringLiteral("FILE:") + porta;
    const QList<shipping::ProdutoEtiqueta> p = produtos();
    for (auto _ : state) {
        // Each pass starts without the file, so it does not grow from pass to pass and the size
        // checked at the end is that of the last pass.
        QFile::remove(porta);
        if (!soEscritores) {
            shipping::ImprimeTermicas(p, modelo);
            continue;
        }
        // The landed writers with the same cells, in the same runs.
        if (modelo == shipping::ModeloTermico::ZebraCodBarras) {
            // One cell for each unit, 2,000 in all, gathered first because ImprimeProdutos takes
            // the whole list in one call.
            QList<labels::BibZebra::Celula> c;
            for (const auto& e : p)
                for (int i = 0; i < e.qtde; ++i)
                    c << labels::BibZebra::Celula{e.titulo, e.ean};
            labels::BibZebra::ImprimeProdutos(c, labels::BibZebra::TipoProduto::CodBarras);
        } else {
            // The branch for any model other than ZebraCodBarras, though it writes with the Argox
            // call; a writers' benchmark for another model would need a branch of its own.
            labels::TFrmNvEtq n;
            int col = 0;
            for (const auto& e : p)
                for (int i = 0; i < e.qtde; ++i) {
                    // Goes round the three columns, 1, 2, 3 and again 1, carrying on from one
                    // product to the next. The 2,000 labels fill 666 rows and two columns of
                    // another.
                    col = col % 3 + 1;
                    n.ImpCBArgoxP(col, e.titulo, e.ean);
                }
        }
    }
    if (QFileInfo(porta).size() == 0)
        state.SkipWithError("nothing reached the port");
}

// Expands the products into labels for the sheet; folha calls it before its loop, so the expansion
// is not timed.
QList<shipping::EtiquetaFolha> folhas()
{
    return shipping::EtiquetasPorUnidade(produtos());
}

void folha(benchmark::State& state, bool soMotor)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("folha.pdf"));
    const QList<shipping::EtiquetaFolha> e = folhas();
    // Built once before the loop, so that the engine's mode times the PDF export alone. The
    // screen's mode builds its own form in each pass and so includes that cost.
    shipping::TFrmREtiqf pronto(e);
    for (auto _ : state) {
        if (soMotor) {
            pronto.QR.exportPdf(arquivo);
            continue;
        }
        shipping::TFrmREtiqf r(e);
        if (!r.QR.exportPdf(arquivo))
            state.SkipWithError("the sheet was not written");
    }
}

// The mailing spreadsheet as the screen writes it; the writer alone writing the same
// cells, read beforehand; and the customers' statement alone (LeDadosClientes), the
// share of the screen's time that is the database's.
enum class Planilha { Tela, Escritor, Leitura };

// Fills the mailing list and prepares what each mode needs before the loop, so that the loop holds
// just the work being compared.
void planilha(benchmark::State& state, db::Backend backend, Planilha modo)
{
    const bool soEscritor = modo == Planilha::Escritor;
    if (!prepara(state, backend))
        return;
    // A query shared through the data module, not a local one: it is opened here, must be open
    // before the appends, and is closed at the end for the next benchmark.
    db::Query& m = core::DM->MalaDir;
    shipping::AbreMalaDir(m);
    // Takes one customer in five, from C0000000 to C0099995, so the lookups reach across the whole
    // table and not just its first rows.
    for (int i = 0; i < Mala; ++i) {
        m.append();
        m[QStringLiteral("CODIGO")].setValue(QStringLiteral("C%1").arg(i * 5, 7, 10, QLatin1Char('0')));
        m[QStringLiteral("NOME")].setValue(QStringLiteral("CLIENTE %1").arg(i * 5));
        m[QStringLiteral("ENDERECO")].setValue(QStringLiteral("RUA DAS FLORES 100"));
        m[QStringLiteral("CIDADE")].setValue(QStringLiteral("CURITIBA"));
        m[QStringLiteral("ESTADO")].setValue(QStringLiteral("PR"));
        m[QStringLiteral("CEP")].setValue(QStringLiteral("80010-000"));
        m[QStringLiteral("ASSIN")].setValue(QStringLiteral("cliente@exemplo.com.br"));
        m.post();
    }
    // The writer alone writes the same cells, read beforehand.
    std::vector<QVariantList> mesmas;
    // The customers' data is read here, outside the loop, so the writer's time has no database
    // work in it.
    if (soEscritor) {
        QStringList codigos;
        // Codes are trimmed here and again at the lookup below; the two must agree, since the hash
        // is searched by the exact text.
        for (m.first(); !m.eof(); m.next())
            codigos << m[QStringLiteral("CODIGO")].asString().trimmed();
        const QHash<QString, shipping::DadosCliente> dados = shipping::LeDadosClientes(codigos);
        // The titles are row 0. There are 15 of them, in the order in which the cells of each row
        // are added below, with CONTATO twice as the contact is.
        mesmas.push_back({QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"),
                          QStringLiteral("ESTADO"), QStringLiteral("CEP"), QStringLiteral("CONTATO"), QStringLiteral("EMAIL"),
                          QStringLiteral("CONTATO"), QStringLiteral("TEL1"), QStringLiteral("TEL2"), QStringLiteral("TEL3"),
                          QStringLiteral("CELULAR"), QStringLiteral("DT_NASC"), QStringLiteral("ULT_VENDA")});
        for (m.first(); !m.eof(); m.next()) {
            // A code not found in the hash gives a default DadosCliente, so its row is still
            // written.
            const shipping::DadosCliente d = dados.value(m[QStringLiteral("CODIGO")].asString().trimmed());
            QVariantList l;
            for (const char* c : {"NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP"})
                l << m[QString::fromLatin1(c)].asString();
            // An invalid date is passed as an empty QVariant and not as a null date. These nine
            // cells and the six above complete the 15 columns.
            l << d.contato << m[QStringLiteral("ASSIN")].asString() << d.contato << d.telres << d.telcom << d.tel2 << d.celular
              << (d.dtnasc.isValid() ? QVariant(d.dtnasc) : QVariant()) << (d.ultVenda.isValid() ? QVariant(d.ultVenda) : QVariant());
            mesmas.push_back(l);
        }
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("mala.xlsx"));
    // The codes are collected before the loop, so that the statement's mode times LeDadosClientes
    // alone.
    QStringList codigosMala;
    for (m.first(); !m.eof(); m.next())
        codigosMala << m[QStringLiteral("CODIGO")].asString().trimmed();
    for (auto _ : state) {
        if (modo == Planilha::Leitura) {
            // The result has one entry per code and the 20,000 codes are all different, so a
            // smaller size means that customers were missed.
            if (shipping::LeDadosClientes(codigosMala).size() != Mala)
                state.SkipWithError("the customers were not all read");
            continue;
        }
        if (!soEscritor) {
            if (!shipping::GravaPlanilhaClientes(m, true, arquivo))
                state.SkipWithError("the workbook was not written");
            continue;
        }
        sheet::EscritorXlsx p(arquivo, true);
        p.novaPlanilha();
        // 20,001 rows with the titles, or 300,015 cells. The 15 is the length of the rows built
        // above and must change with it.
        for (size_t l = 0; l < mesmas.size(); ++l)
            for (int c = 0; c < 15; ++c)
                p.escreve(int(l), c, mesmas[l][c]);
        for (int c = 0; c < 15; ++c)
            p.larguraColuna(c, 12);
        // Inside the loop, so that closing the workbook is part of the writer's time.
        p.fecha();
    }
    m.close();
}

using shipping::ModeloTermico;

// MinTime(2) repeats the pass for at least two seconds. A screen and its bare counterpart are
// registered together, so their times come out next to each other.
BENCHMARK_CAPTURE(filtrar, SQLite_screen, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(filtrar, SQLite_bare, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(geraArq, SQLite_screen, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(geraArq, SQLite_bare, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, SQLite_screen, db::Backend::SQLite, Planilha::Tela)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, SQLite_writer, db::Backend::SQLite, Planilha::Escritor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, SQLite_statement, db::Backend::SQLite, Planilha::Leitura)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(filtrar, PostgreSQL_screen, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(filtrar, PostgreSQL_bare, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(geraArq, PostgreSQL_screen, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(geraArq, PostgreSQL_bare, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, PostgreSQL_screen, db::Backend::PostgreSQL, Planilha::Tela)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, PostgreSQL_writer, db::Backend::PostgreSQL, Planilha::Escritor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(planilha, PostgreSQL_statement, db::Backend::PostgreSQL, Planilha::Leitura)->Unit(benchmark::kMillisecond)->MinTime(2);
// termicas opens no base, so these are registered once and not for each backend.
BENCHMARK_CAPTURE(termicas, ArgoxPlus_screen, ModeloTermico::ArgoxPlus, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(termicas, ArgoxPlus_writers, ModeloTermico::ArgoxPlus, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(termicas, Zebra_screen, ModeloTermico::ZebraCodBarras, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(termicas, Zebra_writers, ModeloTermico::ZebraCodBarras, true)->Unit(benchmark::kMillisecond);
// This model and the two after it are timed from the screen alone: the writers' branch in termicas
// covers just ArgoxPlus and ZebraCodBarras.
BENCHMARK_CAPTURE(termicas, ZebraPreco_screen, ModeloTermico::ZebraPreco, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(termicas, Bematech_screen, ModeloTermico::Bematech, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(termicas, ArgoxDriver_screen, ModeloTermico::ArgoxDriver, false)->Unit(benchmark::kMillisecond);
// The difference between these two is the cost of building the form with its 2,000 labels.
BENCHMARK_CAPTURE(folha, screen, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(folha, engine, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
