/*
 * Checks the inventory screen and its outputs against a test database: workbooks, CSV files,
 * printed reports, headings, the build and the opening by command. The fixture fills movest with a
 * few rows whose totals can be worked out by hand, and the cases read back what the writers leave
 * in a temporary directory. Screen reports are caught by a static hook, exported to PDF and turned
 * into text, so the hook has to be in place before a report is asked for and cleared afterwards.
 * One plain test drives the chunk queue BlocosEmOrdem with real threads and needs no database.
 */
#include "stock/inventario/tests/inventariotest.h"

#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/tdm.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "core/forms/telas.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "stock/inventario/blocosemordem.h"
#include "stock/inventario/registroinventario.h"
#include "stock/inventario/saidainventario.h"
#include "stock/inventario/tfrminventario.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace nvx::stock;
using nvx::testing::ScopedUi;
namespace t = nvx::testing;

namespace {

// Rows from linhaMovest belong to branch 001, which is also the branch fonte() asks for, so a case
// that wants another branch has to insert its row itself.
class TelaInventarioTest : public InventarioTest {
protected:
    // The screen's agrupa() reads AGRUPAFILIAL from base, so with false here the screen's own
    // reports read one branch. Grouped branches are tested by setting agrupaFiliais on a source
    // directly.
    void SetUp() override
    {
        InventarioTest::SetUp();
        exec(QStringLiteral("update empresa set nome = 'LIVRARIA CENTRAL'"));
        exec(QStringLiteral("insert into base (codigo, agrupafilial) values ('1', ?)"), {false});
        // A fatal failure in SetUp keeps GoogleTest from running the case, so no test goes on
        // without a directory to write to.
        ASSERT_TRUE(dir_.isValid());
        // The hook is static and captures this fixture, so TearDown has to clear it. While it is
        // set, relatorio() hands the finished report form over here instead of opening the
        // preview.
        TFrmInventario::Apresenta = [this](nvx::core::TFrmModRel& r) {
            // The number of texts so far names the file: rel0.pdf for the first report, rel1.pdf
            // for the second.
            const QString pdf = dir_.filePath(QStringLiteral("rel%1.pdf").arg(relatorios_.size()));
            // Inside a lambda ASSERT leaves the lambda alone, not the test, so a failed export
            // adds no text. The cases notice it by checking relatorios_.size() before they index
            // the list.
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            // With -layout the columns stay side by side as on the page, which patterns such as
            // "Total:", quantity and value on one line depend on. The last argument sends the text
            // to standard output.
            relatorios_ << t::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        };
    }
    void TearDown() override
    {
        // A report shown by a later case would otherwise call into a fixture that no longer
        // exists.
        TFrmInventario::Apresenta = nullptr;
        InventarioTest::TearDown();
    }
    // A row of the current inventory.
    void linhaMovest(const char* nbook, const char* titulo, int disp, int exame, int consig, int outs, double preco)
    {
        // sdant is derived as disp + exame + outs - consig, so the rows stay consistent: P2 with
        // consig 5 and outs 5 gives 0, P3 with consig 2 alone gives -2. The fixed NCM has eight
        // digits, which the column width test counts on.
        exec(QStringLiteral("insert into movest (filial, nbook, titulo, ncm, disp, exame, consig, outs, sdant, preco) "
                            "values ('001', ?, ?, '49019900', ?, ?, ?, ?, ?, ?)"),
             {QLatin1String(nbook), QString::fromUtf8(titulo), disp, exame, consig, outs, disp + exame + outs - consig, preco});
    }
    // The rows are chosen so that the report types split them. P1 and P4 have a positive own
    // balance and belong to the accounting lists, P2 and P3 have consigned pieces and belong to
    // the consigned ones, and the internal report shows the four. The zero of P2 and the negative
    // balance of P3 are the edges of the accounting filter.
    void quatroLinhas()
    {
        linhaMovest("P1", "AÇÃO", 3, 0, 0, 0, 1234.5);   // own stock 3
        linhaMovest("P2", "BRAVO", 0, 0, 5, 5, 10);      // SDANT 0, CONSIG 5
        linhaMovest("P3", "CHARLIE", 0, 0, 2, 0, 7);     // SDANT -2
        linhaMovest("P4", "DELTA", 1, 1, 0, 0, 2.5);     // SDANT 2
    }
    // A case that wants grouped branches sets agrupaFiliais on the result.
    FonteInventario fonte(bool porCodigo = true)
    {
        FonteInventario f;
        f.filial = QStringLiteral("001");
        f.porCodigo = porCodigo;
        return f;
    }
    // The checks are EXPECT because ASSERT needs a function that returns void. Callers therefore
    // test the size with ASSERT_EQ before they index the rows.
    QList<nvx::sheet::LinhaPlanilha> planilha(TipoRelatorioInventario tipo)
    {
        const QString arquivo = dir_.filePath(QStringLiteral("inv.xlsx"));
        EXPECT_TRUE(GravaPlanilhaInventario(conn(), fonte(), tipo, arquivo, QStringLiteral("LIVRARIA"), QStringLiteral("31/12/25")));
        QList<nvx::sheet::LinhaPlanilha> linhas;
        QString erro;
        EXPECT_TRUE(nvx::sheet::LeitorPlanilha::le(arquivo, QString(), linhas, &erro)) << erro.toStdString();
        return linhas;
    }
    QByteArray csv(TipoRelatorioInventario tipo) { return csv(tipo, fonte()); }
    QByteArray csv(TipoRelatorioInventario tipo, const FonteInventario& fonteLida)
    {
        // inv.csv is written again on each call, so the bytes are returned and not the path. The
        // test that reads in parts writes to another name and can compare the two.
        const QString arquivo = dir_.filePath(QStringLiteral("inv.csv"));
        EXPECT_TRUE(GravaCsvInventario(conn(), fonteLida, tipo, arquivo));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // QTemporaryDir removes the directory and its files when the fixture is destroyed.
    QTemporaryDir dir_;
    // The text of the reports shown in the current case, in the order they were shown.
    QStringList relatorios_;
};

// A column past the end of a short row gives an empty string, so a missing cell fails the
// comparison instead of being read out of range.
QString celula(const nvx::sheet::LinhaPlanilha& l, int c)
{
    return c < l.size() ? l[c].toString() : QString();
}

} // namespace

// Each report type's workbook: the title, the headings, the rows it lists and the totals.
TEST_P(TelaInventarioTest, TheWorkbooksListTheirRowsAndTotals)
{
    quatroLinhas();
    const auto contabil = planilha(TipoRelatorioInventario::Contabil);
    // Title, headings, two rows and the total: P2 with balance 0 and P3 with -2 are left out.
    ASSERT_EQ(contabil.size(), 5);
    EXPECT_EQ(celula(contabil[0], 1), QStringLiteral("LIVRARIA - Inventário: 31/12/25"));
    EXPECT_EQ(celula(contabil[1], 2), QStringLiteral("Descrição"));
    EXPECT_EQ(celula(contabil[2], 0), QStringLiteral("P1"));
    EXPECT_EQ(celula(contabil[2], 3), QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(contabil[2][4].toDouble(), 3);
    // 3 pieces at 1234.5 make 3703.5; P4 adds 2 at 2.5, so the total further down is 3708.5.
    EXPECT_DOUBLE_EQ(contabil[2][6].toDouble(), 3703.5);
    EXPECT_EQ(celula(contabil[3], 0), QStringLiteral("P4"));
    EXPECT_EQ(celula(contabil[4], 0), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(contabil[4][4].toDouble(), 5);
    EXPECT_DOUBLE_EQ(contabil[4][6].toDouble(), 3708.5);

    const auto consig = planilha(TipoRelatorioInventario::Consignado);
    ASSERT_EQ(consig.size(), 5);
    EXPECT_EQ(celula(consig[0], 1), QStringLiteral("LIVRARIA - Inventário Consignado: 31/12/25"));
    EXPECT_EQ(celula(consig[2], 0), QStringLiteral("P2"));
    EXPECT_EQ(celula(consig[3], 0), QStringLiteral("P3"));
    // 5 pieces of P2 and 2 of P3 make 7; at 10 and 7 they are worth 50 + 14 = 64.
    EXPECT_DOUBLE_EQ(consig[4][4].toDouble(), 7);
    EXPECT_DOUBLE_EQ(consig[4][6].toDouble(), 64);

    const auto interno = planilha(TipoRelatorioInventario::Interno);
    // Title, headings, four rows and the totals: P2 is listed here although its own balance is 0.
    ASSERT_EQ(interno.size(), 7);
    EXPECT_EQ(celula(interno[1], 5), QStringLiteral("Depósito"));
    EXPECT_EQ(celula(interno[6], 0), QStringLiteral("Totais"));
    EXPECT_DOUBLE_EQ(interno[6][3].toDouble(), 7);  // consigned
    EXPECT_DOUBLE_EQ(interno[6][5].toDouble(), 5);  // deposit
    EXPECT_DOUBLE_EQ(interno[6][7].toDouble(), 3);  // own: 3 + 0 - 2 + 2
    // The negative balance of P3 lowers the total: 2 pieces at 7 take 14 off, and P4 adds 5.
    EXPECT_DOUBLE_EQ(interno[6][8].toDouble(), 3703.5 - 14 + 5);

    // An empty table: title, headings and the totals in row 3.
    exec(QStringLiteral("delete from movest"));
    const auto vazia = planilha(TipoRelatorioInventario::Contabil);
    ASSERT_EQ(vazia.size(), 3);
    EXPECT_EQ(celula(vazia[2], 0), QStringLiteral("Total"));
    EXPECT_DOUBLE_EQ(vazia[2][4].toDouble(), 0);
}

// The columns sized while the rows stream: a text column as its longest stored value
// over every row read (a row left out of the sheet too) or its heading, a number 12;
// two characters more each (the reader adds the writer's padding under one).
TEST_P(TelaInventarioTest, TheWorkbookColumnsTakeTheWidthOfTheirLongestValue)
{
    quatroLinhas();
    linhaMovest("P5", "UM TÍTULO DE VINTE E NOVE LET", 0, 0, 0, 0, 1); // SDANT 0: not listed
    const QString arquivo = dir_.filePath(QStringLiteral("larguras.xlsx"));
    ASSERT_TRUE(GravaPlanilhaInventario(conn(), fonte(), TipoRelatorioInventario::Contabil, arquivo,
                                        QStringLiteral("LIVRARIA"), QStringLiteral("31/12/25")));
    // This reader returns the column widths besides the cells, which planilha() does not give.
    const t::PlanilhaLida p = t::lePlanilhaIndependente(arquivo);
    // P1 and P4 take rows 3 and 4 of the sheet, so a listed P5 would stand in A5, where the total
    // goes instead.
    EXPECT_FALSE(p.celulas.contains(QStringLiteral("A5")) && p.celulas[QStringLiteral("A5")].valor == QStringLiteral("P5"));
    // The six letters of the heading plus two make 8, as the codes are shorter. In column B the
    // eight digits of the NCM plus two make 10.
    EXPECT_EQ(int(p.larguras.value(QStringLiteral("A"))), 8);  // "Código"
    EXPECT_EQ(int(p.larguras.value(QStringLiteral("B"))), 10); // the NCM
    // The title has 29 characters, so 29 + 2 = 31. Without P5 the heading "Descrição" would
    // decide, with 9 + 2 = 11.
    EXPECT_EQ(int(p.larguras.value(QStringLiteral("C"))), 31); // P5's title
    EXPECT_EQ(int(p.larguras.value(QStringLiteral("E"))), 14);
}

// The CSV bytes: Windows-1252, ";" without quoting, CR LF, money as "1.234,50".
TEST_P(TelaInventarioTest, TheCsvFilesAreWindows1252WithTheirHeaderLines)
{
    quatroLinhas();
    // The literal is split after \xf3 because a hex escape swallows the hex digits that follow it,
    // and the d of "digo" is one.
    EXPECT_EQ(csv(TipoRelatorioInventario::Contabil),
              QByteArray("C\xf3""digo;NCM;Descri\xe7\xe3o;Unid;Qtde;PrUnit;Valor\r\n"
                         "P1;49019900;A\xc7\xc3O;UN;3;1.234,50;3.703,50\r\n"
                         "P4;49019900;DELTA;UN;2;2,50;5,00\r\n"));
    EXPECT_EQ(csv(TipoRelatorioInventario::Consignado),
              QByteArray("C\xf3""digo;NCM;Descri\xe7\xe3o;Unid;Qtde;PrUnit;Valor\r\n"
                         "P2;49019900;BRAVO;UN;5;10,00;50,00\r\n"
                         "P3;49019900;CHARLIE;UN;2;7,00;14,00\r\n"));
    // By title over grouped branches (another branch's row listed too): the same rows
    // listed, in the order asked.
    exec(QStringLiteral("insert into movest (filial, nbook, titulo, ncm, disp, exame, consig, outs, sdant, preco) "
                        "values ('002', 'P0', 'ZULU', '49019900', 4, 0, 0, 0, 4, 1)"));
    // fonte(false) asks for title order, so P0 with the title ZULU comes last although its code is
    // the lowest.
    FonteInventario agrupadas = fonte(false);
    agrupadas.agrupaFiliais = true;
    EXPECT_EQ(csv(TipoRelatorioInventario::Contabil, agrupadas),
              QByteArray("C\xf3""digo;NCM;Descri\xe7\xe3o;Unid;Qtde;PrUnit;Valor\r\n"
                         "P1;49019900;A\xc7\xc3O;UN;3;1.234,50;3.703,50\r\n"
                         "P4;49019900;DELTA;UN;2;2,50;5,00\r\n"
                         "P0;49019900;ZULU;UN;4;1,00;4,00\r\n"));
    // Read for one branch again, the file loses the row of 002: the heading, P1 and P4 remain.
    EXPECT_EQ(csv(TipoRelatorioInventario::Contabil).count("\r\n"), 3);
    exec(QStringLiteral("delete from movest where filial = '002'"));
    const QByteArray interno = csv(TipoRelatorioInventario::Interno);
    EXPECT_TRUE(interno.startsWith("C\xf3""digo;Descri\xe7\xe3o;Unid;Consig;Ex_Cgr;Deposito;Disp;Pr\xf3prio;Pre\xe7o\r\n"));
    // P3 has consigned pieces and nothing in stock, so its own balance is 0 + 0 + 0 - 2 = -2.
    EXPECT_TRUE(interno.contains("P3;CHARLIE;UN;2;0;0;0;-2;7,00\r\n"));
    // The heading and four rows; unlike the workbook, the CSV ends without a totals line.
    EXPECT_EQ(interno.count("\r\n"), 5);
    exec(QStringLiteral("delete from movest"));
    EXPECT_EQ(csv(TipoRelatorioInventario::Contabil), QByteArray("C\xf3""digo;NCM;Descri\xe7\xe3o;Unid;Qtde;PrUnit;Valor\r\n"));
}

// A CSV read in parts at once is the one read whole, byte for byte: a branch of a few
// thousand rows (some codes and titles in small letters, which sort among the
// capitals; titles shared by several rows; a code twice; rows without code or title;
// another branch's rows with the same codes) by code and by title, one branch or
// grouped, cut into several ranges, ranges with no row, a limit on a key several rows
// hold and a range of several chunks. Inside a transaction the rows it has written
// and not committed are in the file.
TEST_P(TelaInventarioTest, ACsvReadInPartsIsTheOneReadWhole)
{
    {
        // The 3303 rows, 3000 and 300 from the loop and three by hand, go in under one commit.
        nvx::db::Transaction t(conn());
        const QString insere = QStringLiteral("insert into movest (filial, nbook, titulo, ncm, disp, exame, consig, outs, "
                                              "sdant, preco) values (?, ?, ?, '49019900', ?, ?, ?, ?, ?, ?)");
        // Remainders with different periods mix the cases: one row in seven is in small letters,
        // each of the 450 title numbers is used by six or seven rows, and one code in ten exists
        // in branch 002 too.
        for (int i = 0; i < 3000; ++i) {
            QString nbook = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            QString titulo = QStringLiteral("TITULO %1").arg(i % 450, 3, 10, QLatin1Char('0'));
            if (i % 7 == 0) {
                nbook = nbook.toLower();
                titulo = titulo.toLower();
            }
            titulo += QStringLiteral(" AÇÃO");
            const int disp = i % 5, exame = i % 3, consig = i % 4, outs = i % 2;
            // sdant follows the rule of linhaMovest. For i = 11 the quantities are disp 1, exame
            // 2, consig 3 and outs 1, so sdant is 1 and the price 2.75.
            const QVariantList valores{disp, exame, consig, outs, disp + exame + outs - consig, 0.25 * (i % 900)};
            exec(insere, QVariantList{QStringLiteral("001"), nbook, titulo} + valores);
            if (i % 10 == 0)
                exec(insere, QVariantList{QStringLiteral("002"), nbook, QStringLiteral("OUTRA FILIAL")} + valores);
        }
        // 1500 is not a multiple of 7, so the loop stored P1500 in capitals. This makes two rows
        // whose codes differ in case alone, and P1500 is also one of the limits below.
        exec(insere, {QStringLiteral("001"), QStringLiteral("p1500"), QStringLiteral("DE NOVO"), 9, 0, 1, 0, 8, 3.5});
        // A null code or title compares neither below nor above a limit in SQL, so these two rows
        // would drop out of ranges made by plain comparison. They still have to appear as in the
        // whole file.
        exec(insere, {QStringLiteral("001"), QVariant(), QStringLiteral("SEM CÓDIGO"), 2, 0, 1, 0, 1, 1});
        exec(insere, {QStringLiteral("001"), QStringLiteral("P9999"), QVariant(), 4, 0, 2, 1, 3, 2});
        t.commit();
    }
    // One way of cutting the file: the order and grouping of the source, the keys it is cut at and
    // the number of parts passed to the writer.
    struct Corte {
        bool porCodigo, agrupa;
        QStringList limites;
        int partes;
    };
    const QStringList porCodigo{QStringLiteral("P0500"), QStringLiteral("p1000"), QStringLiteral("P1500"),
                                QStringLiteral("P2000"), QStringLiteral("P2500")};
    // The codes begin with P, so nothing lies between A and B or between Q and R, and the repeated
    // P0701 makes a range that starts and ends at the same key.
    const QStringList vazias{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("P0700"), QStringLiteral("P0701"),
                             QStringLiteral("P0701"), QStringLiteral("Q"), QStringLiteral("R")};
    // Stored titles go on after the number, as in "TITULO 100 AÇÃO", so these limits are prefixes
    // of titles or lie past them and equal none.
    const QStringList porTitulo{QStringLiteral("TITULO 100"), QStringLiteral("titulo 105"), QStringLiteral("TITULO 300"),
                                QStringLiteral("Z")};
    // The third cut has no limits, which leaves a single range for the two parts asked for.
    const std::vector<Corte> cortes{{true, false, porCodigo, 3},  {true, false, vazias, 4},  {true, false, {}, 2},
                                    {true, true, porCodigo, 4},    {false, false, porTitulo, 3},
                                    {false, true, porTitulo, 2}};
    for (const TipoRelatorioInventario tipo :
         {TipoRelatorioInventario::Contabil, TipoRelatorioInventario::Consignado, TipoRelatorioInventario::Interno}) {
        for (const Corte& c : cortes) {
            FonteInventario f = fonte(c.porCodigo);
            f.agrupaFiliais = c.agrupa;
            const QByteArray inteiro = csv(tipo, f);
            // Guards the comparison below, since two empty files would be equal as well.
            EXPECT_GT(inteiro.count("\r\n"), 1000);
            const QString arquivo = dir_.filePath(QStringLiteral("partes.csv"));
            ASSERT_TRUE(GravaCsvInventarioEmPartes(conn(), f, tipo, arquivo, c.limites, c.partes));
            QFile lido(arquivo);
            ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE so that a difference prints the case and not two files
            // of thousands of lines.
            EXPECT_TRUE(lido.readAll() == inteiro) << "tipo " << int(tipo) << ", por código " << c.porCodigo
                                                   << ", agrupadas " << c.agrupa << ", " << c.limites.size() << " limites";
        }
    }

    // Left open while the files are written. Another connection would not normally see P1234X
    // before the commit, so finding it in the file shows that the parts read what this transaction
    // sees.
    nvx::db::Transaction t(conn());
    exec(QStringLiteral("insert into movest (filial, nbook, titulo, ncm, disp, exame, consig, outs, sdant, preco) "
                        "values ('001', 'P1234X', 'NOVO', '49019900', 5, 0, 0, 0, 5, 1)"));
    const QString arquivo = dir_.filePath(QStringLiteral("transacao.csv"));
    ASSERT_TRUE(GravaCsvInventarioEmPartes(conn(), fonte(), TipoRelatorioInventario::Contabil, arquivo, porCodigo, 3));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    const QByteArray bytes = lido.readAll();
    EXPECT_TRUE(bytes.contains("\r\nP1234X;49019900;NOVO;UN;5;1,00;5,00\r\n"));
    EXPECT_TRUE(bytes == csv(TipoRelatorioInventario::Contabil));
    // Takes P1234X out again; the count of 3004 at the end depends on it.
    t.rollback();

    // Parts that fail (a column the statement reads is gone) stop the writer: the
    // failure goes up, no file is left, the connection goes on.
    exec(QStringLiteral("alter table movest rename column ncm to ncm_antigo"));
    const QString falho = dir_.filePath(QStringLiteral("falho.csv"));
    // The internal CSV has no NCM column, yet the rename has to break it, because the statement
    // reads ncm for this type too.
    EXPECT_THROW(GravaCsvInventarioEmPartes(conn(), fonte(), TipoRelatorioInventario::Interno, falho, porCodigo, 3),
                 nvx::db::DbError);
    EXPECT_FALSE(QFile::exists(falho));
    exec(QStringLiteral("alter table movest rename column ncm_antigo to ncm"));
    // The 3000 rows of the loop for branch 001, the three added by hand and the heading make 3004.
    EXPECT_EQ(csv(TipoRelatorioInventario::Interno).count("\r\n"), 3004);
}

// The chunks of several makers reach the writer in the ranges' order, whichever is
// made first; a maker ahead of the writer waits once the limit is held, and stopping
// lets every waiter go.
TEST(BlocosEmOrdemTest, ChunksReachTheWriterInOrderWithFewHeld)
{
    // Three ranges, with a limit of two chunks held.
    BlocosEmOrdem blocos(3, 2);
    std::atomic<int> entregues{0};
    // Starts with the last range, so nothing it delivers can be written yet: c0 and c1 are taken
    // and c2 blocks inside entrega. The counter is atomic because the main thread reads it
    // meanwhile.
    std::thread adiante([&] {
        for (int i = 0; i < 3; ++i) {
            blocos.entrega(2, QByteArray("c") + QByteArray::number(i));
            ++entregues;
        }
        blocos.terminaFaixa(2);
    });
    // Gives the thread time to fill the limit and block. The counter goes up after entrega
    // returns, so it stays at 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(entregues, 2); // the third waits for the writer to reach its range
    // Two chunks are already held, yet a0 has to be accepted: the writer stands at range 0, and if
    // the limit stopped that range too, neither side could go on.
    std::thread primeira([&] {
        blocos.entrega(0, "a0");
        blocos.entrega(0, "a1");
        // Ending the range tells the writer that a0 and a1 are the whole of it, so it can move on
        // to b0.
        blocos.terminaFaixa(0);
        blocos.entrega(1, "b0");
        blocos.terminaFaixa(1);
    });
    QByteArray escrito, bloco;
    // proximo returns false after the last range has ended, which closes the loop. The space added
    // to each chunk keeps the chunk borders visible in the result.
    while (blocos.proximo(bloco))
        escrito += bloco + ' ';
    adiante.join();
    primeira.join();
    EXPECT_EQ(escrito, QByteArray("a0 a1 b0 c0 c1 c2 "));

    BlocosEmOrdem parado(2, 1);
    // With a limit of one, this chunk fills it while the writer is still at range 0, so "y" has to
    // wait.
    parado.entrega(1, "x");
    std::thread esperando([&] { EXPECT_FALSE(parado.entrega(1, "y")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Wakes the waiting entrega, which returns false because its chunk was not taken. Without this
    // call the join below would not return.
    parado.para();
    esperando.join();
    EXPECT_FALSE(parado.proximo(bloco));
}

// The reports through the screen, to PDF and read back: headings, rows, totals and the
// sheet numbers of the accounting one.
TEST_P(TelaInventarioTest, TheReportsPrintTheirRowsTotalsAndSheets)
{
    quatroLinhas();
    // P4 holds one piece in exame, and this row is its breakdown. BtnVisClick refuses the
    // accounting report when the breakdown is missing.
    exec(QStringLiteral("insert into movest_csg (filial, nbook, op, cliforn, qtde) values ('001', 'P4', '1', 'C1', 1)"));
    // FormShow takes the date and the report type from here; 0 selects "Contábil".
    exec(QStringLiteral("update empresa set dtinventario = ?, tpinventario = 0"), {QDate(2025, 12, 31)});
    TFrmInventario f;
    f.show();
    EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Relatório Atual: 31/12/25"));
    t::click(f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios_.size(), 1);
    const QString contabil = relatorios_[0];
    EXPECT_TRUE(contabil.contains(QStringLiteral("Inventário: 31/12/25"))) << contabil.toStdString();
    EXPECT_TRUE(contabil.contains(QStringLiteral("Folha: 2")));
    EXPECT_TRUE(contabil.contains(QStringLiteral("AÇÃO")));
    EXPECT_FALSE(contabil.contains(QStringLiteral("CHARLIE")));
    EXPECT_FALSE(contabil.contains(QStringLiteral("BRAVO")));
    EXPECT_TRUE(contabil.contains(QRegularExpression(QStringLiteral("Total:\\s+5\\s+3.708,50"))));

    f.Tipo->setCurrentIndex(1);
    // The screen runs TipoClick on clicks in the radio group, so the test calls it itself after
    // choosing the type from code.
    f.TipoClick();
    t::click(f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios_.size(), 2);
    EXPECT_TRUE(relatorios_[1].contains(QStringLiteral("Inventário - Produtos Consignados: 31/12/25")));
    EXPECT_TRUE(relatorios_[1].contains(QStringLiteral("BRAVO")));
    EXPECT_FALSE(relatorios_[1].contains(QStringLiteral("DELTA")));

    f.Tipo->setCurrentIndex(2);
    f.TipoClick();
    t::click(f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios_.size(), 3);
    // Own pieces are 3 + 0 - 2 + 2 = 3; the deposit line below is the 5 pieces of P2 at 10.
    EXPECT_TRUE(relatorios_[2].contains(QRegularExpression(QStringLiteral("Próprio:\\s+3"))));
    EXPECT_TRUE(relatorios_[2].contains(QRegularExpression(QStringLiteral("Dep:\\s+5\\s+50,00"))));

    // An empty table: the summary alone.
    exec(QStringLiteral("delete from movest"));
    f.Tipo->setCurrentIndex(0);
    f.TipoClick();
    t::click(f, QStringLiteral("BtnVis"));
    ASSERT_EQ(relatorios_.size(), 4);
    EXPECT_TRUE(relatorios_[3].contains(QRegularExpression(QStringLiteral("Total:\\s+0\\s+0,00"))));
}

// The heading by kind, the annual one falling back to the screen's date; the other
// report types always read the current inventory.
TEST_P(TelaInventarioTest, TheHeadingAndTheKindFollowTheReportType)
{
    // With a Corte date and no annual one, the two headings below take different branches of
    // CabecalhoRelatorio.
    exec(QStringLiteral("update empresa set dt_est_corte = ?"), {QDate(2025, 6, 30)});
    TFrmInventario f;
    f.show();
    f.dtFim->setText(QStringLiteral("31/03/26"));
    EXPECT_TRUE(f.BtnPosCorte->isEnabled());
    EXPECT_TRUE(f.LblProcesso->text().endsWith(QStringLiteral(" - Corte: 30/06/25")));
    f.TipoRelContabil->setCurrentIndex(2);
    EXPECT_EQ(f.CabecalhoRelatorio(), QStringLiteral("Inventário: 31/03/26"));
    f.TipoRelContabil->setCurrentIndex(3);
    EXPECT_EQ(f.CabecalhoRelatorio(), QStringLiteral("Inventário de Corte: 30/06/25"));
    // Without the support right the accounting selection is closed.
    EXPECT_FALSE(f.EdtCod->isEnabled());
    f.Tipo->setCurrentIndex(2);
    f.TipoClick();
    EXPECT_TRUE(f.EdtCod->isEnabled());
    EXPECT_FALSE(f.TipoRelContabil->isEnabled());
    EXPECT_EQ(f.especie(), EspecieInventario::Fisico);
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'EDITORA UM')"));
    // Five characters are not a full code, so the name stays blank; the sixth brings the lookup.
    f.EdtEdit->setText(QStringLiteral("ED000"));
    EXPECT_EQ(f.LblEditora->text(), QString());
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(f.CabecalhoRelatorio(), QStringLiteral("Inventário: 31/03/26 - ED0001 EDITORA UM"));
}

// "&Arquivo": an invalid date builds nothing; the same date and type is asked first;
// the build's messages and the start and end times; a missing breakdown stops the
// accounting outputs.
TEST_P(TelaInventarioTest, TheBuildFromTheScreen)
{
    estocado("P1");
    mov("movfor", "6", "E", "F1", "P1", 4);
    TFrmInventario f;
    f.show();
    {
        ScopedUi ui;
        // Fits the input mask but is no calendar date, so the check in BtnImpClick has to catch
        // it.
        f.dtFim->setText(QStringLiteral("31/02/26"));
        t::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movest")), 0);
    f.dtFim->setText(hoje_.toString(QStringLiteral("dd/MM/yy")));
    {
        ScopedUi ui;
        t::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo de Inventário criado"));
    }
    EXPECT_EQ(linhaInv("P1"), (LinhaInv{4, 0, 0, 0, 4}));
    EXPECT_TRUE(f.LblInicio->text().startsWith(QStringLiteral("Início: ")));
    EXPECT_TRUE(f.LblFim->text().startsWith(QStringLiteral("Fim: ")));
    EXPECT_TRUE(f.LblProcesso->text().startsWith(QStringLiteral("Relatório Atual: ")));
    {
        ScopedUi ui;
        // Date and type are those of the build just made, so the question comes up. After No it
        // stays the one text shown, which means that no build ran.
        ui.answer(nvx::ui::No);
        t::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Criar novo arquivo de Inventário?"));
        EXPECT_EQ(ui.texts().size(), 1);
    }
    // A breakdown emptied while the rows hold exam quantities.
    exec(QStringLiteral("update movest set exame = 2"));
    {
        ScopedUi ui;
        t::click(f, QStringLiteral("BtnCSV"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Clique em Arquivo e gere um novo inventário, para adequar os dados ao Bloco K."));
    }
    // Brings the rows back in step with the empty breakdown, so the CSV is let through.
    exec(QStringLiteral("update movest set exame = 0"));
    {
        ScopedUi ui;
        const QString arquivo = dir_.filePath(QStringLiteral("saida"));
        // Chosen without an extension, so arquivoSaida has to add ".CSV".
        ui.answerFile(arquivo);
        t::click(f, QStringLiteral("BtnCSV"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Arquivo gerado com sucesso"));
        EXPECT_TRUE(QFile::exists(arquivo + QStringLiteral(".CSV")));
        // The folder does not exist, so the workbook cannot be written and the screen has to say
        // so.
        ui.answerFile(dir_.filePath(QStringLiteral("sem/pasta/inv.xlsx")));
        t::click(f, QStringLiteral("BtnPlanilha"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível gravar o arquivo."));
    }
}

// The main window's command opens the inventory, whose "&Pos Corte" opens the editor.
TEST_P(TelaInventarioTest, TheCommandOpensTheScreenAndItsEditor)
{
    registraTelasInventario();
    exec(QStringLiteral("update empresa set dt_est_corte = ?"), {QDate(2025, 6, 30)});
    ScopedUi ui;
    QStringList titulos;
    ui.onModal([&](QDialog& d) {
        titulos << d.windowTitle();
        if (auto* inv = dynamic_cast<TFrmInventario*>(&d)) {
            // FormShow reads the Corte date and enables BtnPosCorte, which the constructor leaves
            // disabled; the click below needs it enabled.
            inv->FormShow();
            // Set inside the first handler, before the click, so that the editor gets a handler of
            // its own while the inventory dialog is still being handled.
            ui.onModal([&titulos](QDialog& e) {
                titulos << e.windowTitle();
                return 0;
            });
            t::click(*inv, QStringLiteral("BtnPosCorte"));
        }
        return 0;
    });
    nvx::core::abreTela({QStringLiteral("TFrmInventario"), {}}, QStringLiteral("MnuInventClick"));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Inventário"), QStringLiteral("Inventário - Posição de Corte")}));
    nvx::core::limpaTelas();
}

// Parameterised cases run only when their suite is instantiated; BlocosEmOrdemTest is a plain TEST
// and does not depend on this.
NVX_INSTANTIATE_DB_TEST(TelaInventarioTest);
