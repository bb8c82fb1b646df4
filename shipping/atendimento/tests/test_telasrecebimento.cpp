/*
 * Drives three receipt screens offscreen against a seeded database and checks row counts, labels,
 * messages and printed text. The fixture seeds two waiting orders and two receipts, 101 and 102,
 * and the expected quantities in the first two tests follow from them. Answers to questions are
 * queued before the click that asks them, since the click runs the whole handler before it
 * returns. Printed output is caught either through a screen's SaidaRelatorio hook, exported to PDF
 * and read back as text, or through a printer name that points at a file.
 */
#include "shipping/atendimento/diferencas.h"
#include "shipping/atendimento/tests/atendimentofixture.h"
#include "shipping/atendimento/tfrmdifped.h"
#include "shipping/atendimento/tfrmpedrec.h"
#include "shipping/atendimento/tfrmraxreclv.h"
#include "shipping/atendimento/tfrmrdifped.h"
#include "shipping/atendimento/tfrmreclocal.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "platform/db/field.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::shipping::atendimento {
namespace {

namespace drv = nvx::testing;
using core::DM;

// Received goods of the branch against two waiting orders; the receipt screens and the
// differences report offscreen.
class TelasRecebimentoTest : public AtendimentoTest {
protected:
    // Builds the shared scenario. Receipt 101 brings 10 of L00001 while order 10 waits for 4, and
    // receipt 102 brings 3 of L00002 while order 11 waits for 1. Changing any of these quantities
    // changes the row counts and totals expected in the tests below.
    void SetUp() override
    {
        AtendimentoTest::SetUp();
        // The Qt application must exist before a test creates its first widget.
        drv::ensureApplication();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
        // Reopened so that the dataset reads the company row inserted just above.
        DM->Empr.close();
        DM->Empr.open();
        exec(QStringLiteral("INSERT INTO SECAO (CODIGO, NOME) VALUES ('LIT', 'LITERATURA')"));
        auto& p = core::principal();
        // Saved before vModImp is overwritten, because the principal object is shared and outlives
        // the test. TearDown reads the values back by position, so the order here and there must
        // stay the same.
        antes_ = {p.vModImp, p.vImpPed, p.vMiniImpPed};
        // Sends the first print of a screen through the graphic report, which is what calls
        // SaidaRelatorio. The text list is printed only after a test changes this setting.
        p.vModImp = QStringLiteral("Laser");
        ui = std::make_unique<drv::ScopedUi>();
        pedido(10, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
        // The prices 50 and 40 give the discount of 20 that the text list is checked for: (50 -
        // 40) / 50 = 20%.
        item(10, QStringLiteral("L00001"), 4, 0, 50, 40);
        pedido(11, QStringLiteral("002"), QStringLiteral("2026-12-01T09:00:00"));
        item(11, QStringLiteral("L00002"), 1);
        // Receipt 101 comes from publisher E00001 and has its items in MOVFOR. Receipt 102 comes
        // from branch 002 and has its items in MOVFIL, so a run has to read both tables to find
        // all the goods.
        exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, FILIAL, NF, DTPED, HORA) VALUES "
                            "(101, '6', 'E00001', '001', 555, ?, '10:30'), (102, 'A', '002', '001', 77, ?, '11:00')"),
             {QDate(2026, 12, 10), QDate(2026, 12, 11)});
        exec(QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, QTDE, SHORTN) VALUES (101, 'L00001', 10, 'AURORA')"));
        exec(QStringLiteral("INSERT INTO MOVFIL (NPED, NBOOK, QTDE, SHORTN) VALUES (102, 'L00002', 3, 'AURORA')"));
    }
    // Undoes SetUp in reverse: the scripted answers go first, then the printer settings return,
    // and the base fixture closes down last.
    void TearDown() override
    {
        ui.reset();
        auto& p = core::principal();
        p.vModImp = antes_[0];
        p.vImpPed = antes_[1];
        p.vMiniImpPed = antes_[2];
        AtendimentoTest::TearDown();
    }
    std::unique_ptr<drv::ScopedUi> ui;
    // Holds vModImp, vImpPed and vMiniImpPed, in that order.
    QStringList antes_;
    // Receives the PDFs and print files, and is deleted with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// The run after its question, the rows with their parties, filters on typed values,
// the product found by its barcode through the ISBN-10 form, and the report.
TEST_P(TelasRecebimentoTest, OrdersVersusReceiptsRunsFiltersSearchesAndPrints)
{
    // No run has been made yet, so the start of the period is empty when the screen opens.
    TFrmPedRec f;
    f.show();
    EXPECT_TRUE(f.Inicio->text().isEmpty());
    ui->answer(ui::Yes);
    f.BtnVis->click();
    EXPECT_EQ(ui->messages().back().text,
              QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos recebidos após o período "
                             "atual.\rContinuar?"));
    // An assertion that stops the test, because the steps below search and filter these four rows.
    ASSERT_EQ(f.AxRecLv.recordCount(), 4); // 4 to order 10, 6 to stock, 1 to branch 002, 2 to stock
    EXPECT_EQ(f.Inicio->text(), QStringLiteral("Ped 101  NF 555 10/12/2026  10:30 - EDITORA AURORA"));
    EXPECT_EQ(f.Fim->text(), QStringLiteral("Ped 102  NF 77 11/12/2026  11:00 - FILIAL CENTRO"));
    ASSERT_TRUE(f.AxRecLv.locate(QStringLiteral("CLIFORN"), QStringLiteral("002")));
    // Called by hand so that the customer label follows the row just located before it is checked.
    f.AxRecLvAfterScroll();
    EXPECT_EQ(f.LblCliente->text(), QStringLiteral("FILIAL CENTRO"));

    // 999999 is the code that stands for stock. Its filter leaves the two surplus rows: 10 - 4 = 6
    // of L00001 and 3 - 1 = 2 of L00002.
    f.EdtCF->setText(QStringLiteral("999999"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Estoque"));
    f.BtnFiltrar->click();
    EXPECT_EQ(f.AxRecLv.recordCount(), 2);
    EXPECT_EQ(f.LblCliente->text(), QStringLiteral("ESTOQUE"));
    f.BtnLimpar->click();
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    // An order number that is not numeric finds nothing. The message appears and the grid goes
    // back to the four rows instead of staying empty.
    f.EdPedido->setText(QStringLiteral("10x"));
    f.BtnFiltrar->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem itens com estes critérios"));
    EXPECT_EQ(f.AxRecLv.recordCount(), 4);
    f.EdPedido->setText(QStringLiteral("10"));
    f.BtnFiltrar->click();
    EXPECT_EQ(f.AxRecLv.recordCount(), 1);
    f.BtnLimpar->click();
    // Both products belong to the chosen section, so this filter keeps all four rows.
    f.EdtSecao->setCurrentIndex(1);
    f.BtnFiltrar->click();
    EXPECT_EQ(f.AxRecLv.recordCount(), 4);
    f.BtnLimpar->click();

    // IRACEMA is recorded with the ISBN-10 8500000028; its EAN-13 typed by the scanner.
    f.EdCodProd->setText(QStringLiteral("9788500000028"));
    // Setting the text is enough to move to the product, with no button click. L00002 has two
    // rows, so only the product is checked and not which of them is current.
    EXPECT_EQ(f.AxRecLv[QStringLiteral("NBOOK")].asString(), QStringLiteral("L00002"));
    f.EdCodProd->setText(QStringLiteral("9780000000000"));
    EXPECT_EQ(ui->lastText(), QStringLiteral("código não encontrado"));

    QString texto;
    // Takes the place of the preview or printer. An ASSERT that fails in here leaves only the
    // lambda, so the test goes on and the text checks below fail on an empty string.
    f.SaidaRelatorio = [&](core::TFrmModRel& r) {
        const QString pdf = dir.filePath(QStringLiteral("axreclv.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    ui->answer(ui::Yes);
    f.BtnImp->click();
    EXPECT_TRUE(texto.contains(QStringLiteral("Pedidos de Clientes x Recebimentos"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: C00001 - ANA SOUZA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Endereço: RUA A 10 AP 1 - SANTOS SP CEP: 11000000")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: ESTOQUE")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: 002 - FILIAL CENTRO")));

    // The text list by order, with the discount of an order's row.
    auto& p = core::principal();
    // From here the same button writes the text list. The FILE: prefix in vImpPed sends it to a
    // file in the temporary directory, where the test can read it back.
    p.vModImp = QStringLiteral("Matricial (Texto)");
    p.vMiniImpPed = QStringLiteral("Epson");
    p.vImpPed = QStringLiteral("FILE:") + dir.filePath(QStringLiteral("pedrec.prn"));
    // Index 1 groups the list by order, which is why a block is expected to begin with the order
    // number before the name.
    f.Agrupamento->setCurrentIndex(1);
    ui->answer(ui::Yes);
    f.BtnImp->click();
    QFile arq(dir.filePath(QStringLiteral("pedrec.prn")));
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    const QString lista = QString::fromLatin1(arq.readAll());
    EXPECT_TRUE(lista.contains(QStringLiteral("Pedidos de Cliente x Recebimento")));
    EXPECT_TRUE(lista.contains(QStringLiteral("Pedido: 10  Nome: C00001 - ANA SOUZA"))) << lista.toStdString();
    EXPECT_TRUE(lista.contains(QStringLiteral("Nome: ESTOQUE")));
    EXPECT_TRUE(lista.contains(QStringLiteral("   20    4"))); // discount 20 and 4 units
    EXPECT_TRUE(lista.contains(QStringLiteral("Total do Pedido")));
    EXPECT_TRUE(lista.contains(QStringLiteral("Total de Itens:")));

    // Nothing new since.
    ui->answer(ui::Yes);
    f.BtnVis->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem novos recebimentos após este período"));
    EXPECT_EQ(f.AxRecLv.recordCount(), 4);
}

// The location screen lists what the other screen's run left, writes one stock row per
// product on its own run, and prints the text list with the listed total.
TEST_P(TelasRecebimentoTest, ReceiptsByLocationListAndPrint)
{
    // Creates the rows without the other screen, so this test does not depend on the one above
    // having run.
    ASSERT_TRUE(GeraRecebimentos(conn(), QStringLiteral("001"), DestinoRecebimento::Cliente).ok);
    TFrmRecLocal f;
    f.show();
    EXPECT_EQ(f.AxRecLv.recordCount(), 4);
    EXPECT_FALSE(f.Fim->text().isEmpty());
    // Asks for the pages directly, at 80 columns and a limit of 28 lines. The four rows fit on one
    // page.
    const QList<PaginaTexto> paginas = f.PaginasTexto(80, 28);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].linhas.contains(QStringLiteral("Local  Editora Pedido  Codigo ISBN           Descricao")
                                               .leftJustified(75) +
                                           QStringLiteral(" Qtde")));
    // Whole lines are compared, so the padding counts: 75 columns of label and 5 of total. The
    // total is 4 + 6 + 1 + 2 = 13, the same as the 10 + 3 units received.
    EXPECT_TRUE(paginas[0].linhas.contains(QStringLiteral("Total de Itens:").leftJustified(75) +
                                           QStringLiteral("   13")));
    // The seven leading blanks are the Local column with no location filled in. The publisher and
    // the order number then take 8 columns each.
    EXPECT_TRUE(paginas[0].linhas.join(QLatin1Char('\n')).contains(QStringLiteral("       AURORA  10      L00001 9788500000011")))
        << paginas[0].linhas.join(QLatin1Char('\n')).toStdString();

    exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, FILIAL, NF, DTPED, HORA) VALUES "
                        "(103, '6', 'E00001', '001', 556, ?, '12:00')"),
         {QDate(2026, 12, 12)});
    // The same product comes on two lines of one receipt, so the run has to add them up: 3 + 5 = 8
    // in a single row.
    exec(QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, QTDE, SHORTN) VALUES (103, 'L00001', 3, 'AURORA'), "
                        "(103, 'L00001', 5, 'AURORA')"));
    ui->answer(ui::Yes);
    f.BtnVis->click();
    // The run replaces the four earlier rows and takes only the receipt that came after their
    // period. All 8 units go to stock, even though order 10 asks for this product.
    ASSERT_EQ(f.AxRecLv.recordCount(), 1);
    EXPECT_EQ(f.AxRecLv[QStringLiteral("QTDE")].asInteger(), 8);
    EXPECT_EQ(f.AxRecLv[QStringLiteral("CLIFORN")].asString(), QStringLiteral("999999"));

    QString texto;
    f.SaidaRelatorio = [&](core::TFrmModRel& r) {
        const QString pdf = dir.filePath(QStringLiteral("reclocal.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    ui->answer(ui::Yes);
    f.BtnImp->click();
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebimento por Localização")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: 8"))) << texto.toStdString();
}

// The differences of the period: "Todas" without supplier lists every operation,
// "Vale" for a purchase without payment form, "-" for a zero price; a supplier code
// of 5 characters filters without a name in the heading; nothing found says so.
TEST_P(TelasRecebimentoTest, DifferencesReportByOperation)
{
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('F0001', 'F', 'DISTRIB CURTA')"));
    // Without a payment form the purchase is shown as "Vale". The value 123.4 checks that the
    // report prints two decimals with a comma, as 123,40.
    exec(QStringLiteral("UPDATE CTR SET FPG = NULL, VLPED = 123.4 WHERE NPED = 101"));
    exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, FILIAL, NF, DTPED, FPG) VALUES "
                        "(105, '5', 'F0001', '001', 9, ?, 'BR')"),
         {QDateTime(QDate(2026, 12, 12), QTime(15, 0))});
    // The first row has a zero in each price pair, so neither discount can be worked out. The
    // second gives (40 - 30) / 40 = 25,0% for the order and (40 - 20) / 40 = 50% for the receipt.
    exec(QStringLiteral("INSERT INTO DIFPED (NPED, NBOOK, QTDE, TIPO, PRLISTAPED, PRUNITPED, PRLISTA, PRUNIT) VALUES "
                        "(101, 'L00001', 2, 'P', 50, 0, 0, 30), (105, 'L00002', 1, 'I', 40, 30, 40, 20)"));
    TFrmDifPed f;
    f.show();
    // The first day's header stored as a day, the last day's with its time: both in.
    f.dtInicio->setDate(QDate(2026, 12, 10));
    // Set after show(), because showing the form puts the current date in both fields. The end
    // date must also take in receipt 105, recorded at 15:00 on that day.
    f.dtFim->setDate(QDate(2026, 12, 12));
    QString texto;
    bool impresso = false;
    // Keeps the flag that tells printing from showing, so the test can check that both buttons
    // build the same report and differ only in this value.
    f.SaidaRelatorio = [&](TFrmRDifPed& r, bool imprimir) {
        impresso = imprimir;
        const QString pdf = dir.filePath(QStringLiteral("difped.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    f.BtnVis->click();
    EXPECT_FALSE(impresso);
    EXPECT_TRUE(texto.contains(QStringLiteral("Diferença Pedido x Recebido: 10/12/2026 a 12/12/2026"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Op: Vale")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Op: Consignação")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor Ped: 123,40"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("25,0")));
    EXPECT_TRUE(texto.contains(QStringLiteral("I-Incluído sem pedido")));
    EXPECT_LT(texto.indexOf(QStringLiteral("Ped: 101")), texto.indexOf(QStringLiteral("Ped: 105")));
    // A zero in either argument gives a dash, so no division by zero takes place.
    EXPECT_EQ(TextoDescontoDiferenca(0, 50), QStringLiteral("-"));
    EXPECT_EQ(TextoDescontoDiferenca(30, 0), QStringLiteral("-"));
    EXPECT_EQ(TextoPrecoDiferenca(0), QStringLiteral("-"));

    f.DBCF->setText(QStringLiteral("F0001"));
    // Index 2 is "Consignação", the operation of receipt 105. Together with the supplier code it
    // leaves receipt 101 out.
    f.RGOp->setCurrentIndex(2);
    f.BtnImp->click();
    EXPECT_TRUE(impresso);
    EXPECT_FALSE(texto.contains(QStringLiteral("Ped: 101")));
    EXPECT_TRUE(texto.contains(QStringLiteral("DISTRIB CURTA")));
    // The heading ends at the period because the code has only five characters. The name checked
    // just above comes from the body of the report.
    EXPECT_FALSE(texto.contains(QStringLiteral("12/12/2026 - DISTRIB CURTA")));
    // Index 1 is "Compra", and F0001 has no purchase in the period, so the message appears and no
    // report is built.
    f.RGOp->setCurrentIndex(1);
    f.BtnVis->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem Diferenças com estes critérios"));
}

} // namespace

// TEST_P bodies run only through an instantiation, so without this line none of the tests above
// would be executed.
NVX_INSTANTIATE_DB_TEST(TelasRecebimentoTest);

} // namespace nvx::shipping::atendimento
