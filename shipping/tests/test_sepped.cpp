/*
 * Drives the screens that separate an order, confer it and separate by product, and checks each
 * step in three places: the fields on screen, the messages shown and the rows in the database.
 * Codes go in through enter(), which ends with the Return key as a scanner does, and the buttons
 * are clicked directly. The scripted `ui` collects the messages and supplies answers, so it is
 * created before a screen and released after it. The fixture for the separation by product builds
 * on the one for orders and keeps its data, adding a wave on top.
 */
#include "shipping/tfrmconfped.h"
#include "shipping/tfrmsepped.h"
#include "shipping/tfrmsepprod.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace nvx::shipping {
namespace {

namespace drv = nvx::testing;

// A released order of two products, one of them on the branch's shelf, and a branch
// order; the separation screen shown offscreen and driven by the scanner's keys.
class SepPedTest : public nvx::testing::SistemaTest {
protected:
    // The order matters: application, rows, scripted messages, and last the screen, which finds
    // all of them ready.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Qt needs its application object before the first widget is built.
        drv::ensureApplication();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, FATCONF) VALUES ('001', 'LIVRARIA NORVANE', ?)"), {false});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('C00001', 'C', 'ANA SOUZA'), "
                            "('002', 'X', 'FILIAL CENTRO')"));
        // Both products carry the same ISBN1, so the tests enter the NBOOK code, which tells them
        // apart.
        for (const char* nbook : {"L00001", "L00002"})
            exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, ISBN1, SELLPR, PUBLISHER, DI, TPPROD, STATCD, "
                                "ATIVO) VALUES (?, ?, 'MACHADO', '9788535902778', 30, 'ED0001', 'D', 'L', '', ?)"),
                 {QString::fromLatin1(nbook), QString(QStringLiteral("LIVRO ") + QString::fromLatin1(nbook)), true});
        // Order 20 names branch 001 as its client and belongs to branch 002, whose name the screen
        // is later expected to show.
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, VENDEDOR) VALUES "
                            "(10, 'O', 'P', 'C00001', '001', 'V1'), (20, 'X', 'E', '001', '002', 'V2')"));
        // The two quantities, 3 + 2, are the 5 expected as the order's total. Order 20 gets no
        // product rows.
        exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA) VALUES "
                            "(10, 'L00001', '001', 3, 0, 0, 'R'), (10, 'L00002', '001', 2, 0, 0, 'R')"));
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTSEP) VALUES ('L00001', '001', 5, 0)"));
        ui = std::make_unique<nvx::testing::ScopedUi>();
        tela = std::make_unique<TFrmSepPed>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes first, while the scripted messages and the database it may use are still
        // there.
        tela.reset();
        ui.reset();
        SistemaTest::TearDown();
    }
    // Puts the text in at once and sends only the Return as a key event, after moving the focus to
    // the field.
    void enter(QLineEdit* e, const QString& texto)
    {
        e->setText(texto);
        e->setFocus();
        drv::pressKey(*e, Qt::Key_Return);
    }
    // Scans a product and includes q with Enter in the quantity.
    void inclui(const char* nbook, int q)
    {
        enter(tela->EdtCod, QString::fromLatin1(nbook));
        // Set after the code was entered, so `q` is what the field holds when the button is
        // clicked.
        tela->EdtQtde->setValue(q);
        tela->BtnIncluir->click();
    }

    // Declared before the screen, so that it outlives the screen even when the members are
    // destroyed without the resets above.
    std::unique_ptr<nvx::testing::ScopedUi> ui;
    std::unique_ptr<TFrmSepPed> tela;
};

// Takes one order through scanning, a refusal and the closing of the order, then scans once more
// with no order open.
TEST_P(SepPedTest, ScanningAnOrderListsTheProductOnceAndRefusesWhatTheShelfLacks)
{
    enter(tela->Nped, QStringLiteral("10"));
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    EXPECT_EQ(tela->Cliente->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(tela->TQtPed->text(), QStringLiteral("5"));
    // The focus has moved to the product code, so the next scan lands there without the mouse.
    EXPECT_EQ(tela->focusWidget(), tela->EdtCod);

    inclui("L00001", 1);
    EXPECT_EQ(tela->EdtTit->text(), QString());
    // A second scan of the same product adds to its row: 1 + 2 = 3 in one record.
    inclui("L00001", 2);
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    // The screen's list of scanned products lives in the shared data module, where the test can
    // read it.
    db::MemDataSet& ap = core::DM->AuxPed;
    EXPECT_EQ(ap.recordCount(), 1);
    EXPECT_EQ(ap[QStringLiteral("QTDE")].asInteger(), 3);
    EXPECT_EQ(tela->TQtSep->text(), QStringLiteral("3"));
    EXPECT_EQ(tela->Qtde->text(), QStringLiteral("3"));
    // Already stored in the order before BtnOK is pressed: each inclusion writes through to the
    // database.
    EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nbook = 'L00001'")), 3);
    EXPECT_EQ(tela->EdtQtde->value(), 1);

    // No stock row for the second product in the branch.
    inclui("L00002", 1);
    EXPECT_EQ(ui->lastText(), QStringLiteral("Qtde maior que a disponível em estoque. Verifique."));
    EXPECT_EQ(ui->messages().back().icon, nvx::ui::Icon::Error);
    EXPECT_EQ(ui->messages().back().caption, QStringLiteral("Atenção!"));
    // A refused scan clears the code and leaves the order's quantity at 0.
    EXPECT_TRUE(tela->EdtCod->text().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nbook = 'L00002'")), 0);

    // Ends the work on the order: the counter returns to zero and the list is emptied.
    tela->BtnOK->click();
    EXPECT_EQ(tela->TQtSep->text(), QStringLiteral("0"));
    EXPECT_EQ(core::DM->AuxPed.recordCount(), 0);
    ui->clearMessages();
    inclui("L00001", 1);
    EXPECT_EQ(ui->lastText(), QStringLiteral("Selecione o pedido/cliente antes de incluir produto"));
}

TEST_P(SepPedTest, ABranchOrderOpensOnlyInTheBranchMode)
{
    // Order 20 exists, but the screen starts in customer mode, where a branch order is not found.
    enter(tela->Nped, QStringLiteral("20"));
    EXPECT_EQ(ui->lastText(), QStringLiteral("Pedido não encontrado"));
    tela->TipoFilial->setChecked(true);
    EXPECT_EQ(tela->LblCF->text(), QStringLiteral("Filial"));
    EXPECT_EQ(tela->vArq, QStringLiteral("pedfil"));
    ui->clearMessages();
    tela->Nped->clear();
    // Order 20 has no product rows, and the search by branch reports nothing pending; entering the
    // order's number still opens it below.
    enter(tela->EdtCF, QStringLiteral("002"));
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem pendências para este cliente/filial"));
    ui->clearMessages();
    enter(tela->Nped, QStringLiteral("20"));
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    EXPECT_EQ(tela->Cliente->text(), QStringLiteral("FILIAL CENTRO"));
}


TEST_P(SepPedTest, TheConferenceListsTheDifferencesAndCatchesASeparationMadeMeanwhile)
{
    // The separation is written straight into the tables, so the conference starts from 3 units
    // without the other screen taking part.
    exec(QStringLiteral("update orc set qtsep = 3 where nbook = 'L00001'"));
    exec(QStringLiteral("update estoque set qtsep = 3"));
    TFrmConfPed conf;
    conf.show();
    enter(conf.Nped, QStringLiteral("10"));
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    EXPECT_EQ(conf.TQtSep->text(), QStringLiteral("3"));
    // L00002 belongs to the order, but none of it has been separated, so the conference refuses
    // it.
    enter(conf.EdtCod, QStringLiteral("L00002"));
    conf.BtnIncluir->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Este item não consta como separado no pedido"));
    enter(conf.EdtCod, QStringLiteral("L00001"));
    conf.EdtQtde->setValue(2);
    conf.BtnIncluir->click();
    EXPECT_EQ(conf.Qtde->text(), QStringLiteral("2"));
    enter(conf.EdtCod, QStringLiteral("L00001"));
    // 2 + 2 = 4 would exceed the 3 separated. The scan is refused whole and the count stays at 2,
    // as the next message shows.
    conf.EdtQtde->setValue(2);
    conf.BtnIncluir->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Qtde maior que a separada. Verifique"));

    conf.BtnOK->click();
    EXPECT_TRUE(ui->lastText().contains(QStringLiteral("Separado: 3   Conferido: 2"))) << ui->lastText().toStdString();
    // With a difference left, BtnOK lists it and does not mark the order.
    EXPECT_TRUE(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString().isEmpty());

    // Another clerk separates one more meanwhile: caught once, then counted and confirmed.
    exec(QStringLiteral("update orc set qtsep = 4 where nbook = 'L00001'"));
    enter(conf.EdtCod, QStringLiteral("L00001"));
    // This scan makes 2 + 1 = 3, which matches what the screen loaded, but the table now says 4.
    // BtnOK therefore has to read the separated quantities again, and the total on screen rises to
    // 4.
    conf.BtnIncluir->click();
    conf.BtnOK->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Foram separados mais itens durante este processo.\rFaça a conferência deles para continuar."));
    EXPECT_EQ(conf.TQtSep->text(), QStringLiteral("4"));
    enter(conf.EdtCod, QStringLiteral("L00001"));
    // The fourth unit closes the gap, and the order is marked with S.
    conf.BtnIncluir->click();
    conf.BtnOK->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Pedido conferido!"));
    EXPECT_EQ(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString(), QStringLiteral("S"));

    // The answer is queued before the order is entered, because the question comes up during that
    // call.
    ui->answer(nvx::ui::No);
    enter(conf.Nped, QStringLiteral("10"));
    EXPECT_EQ(ui->lastText(), QStringLiteral("Pedido já conferido. Fazer nova conferência?"));
    EXPECT_EQ(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString(), QStringLiteral("S"));
}

// Each fixture class needs its own instantiation; the derived one below has another.
NVX_INSTANTIATE_DB_TEST(SepPedTest);

// The separation by product over wave 4 of the branch: order 10 waits for two units.
class SepProdTest : public SepPedTest {
protected:
    void SetUp() override
    {
        SepPedTest::SetUp();
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('MARIA', ?)"), {true});
        // Opened after the insert, so that the user's row is there to be read.
        core::DM->US.open();
        // The wave asks for 2 units while the order itself has 3, so the test can tell which of
        // the two a label shows.
        exec(QStringLiteral("INSERT INTO AXITSEP (NPED, NBOOK, QTDE, QTSEP, NAPANHA, FILIAL, CLIFORN, NOMECLI, DTPED) "
                            "VALUES (10, 'L00001', 2, 0, 4, '001', 'C00001', 'ANA SOUZA', '2026-12-01')"));
        // Built after the wave's row, since the screen already shows the wave's number when the
        // test starts.
        prod = std::make_unique<TFrmSepProd>();
        prod->show();
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the data and the other screen.
        prod.reset();
        SepPedTest::TearDown();
    }
    std::unique_ptr<TFrmSepProd> prod;
};

TEST_P(SepProdTest, AScanOffersTheWaitingOrderAndTheWaveClosesOnlyByItsNumber)
{
    EXPECT_EQ(prod->LblProcesso->text(), QStringLiteral("Separação de Produtos - Apanha: 4"));
    EXPECT_TRUE(prod->BtnFechaAp->isEnabled());
    enter(prod->EdtCod, QStringLiteral("L00001"));
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    EXPECT_EQ(prod->Pedido->text(), QStringLiteral("Pedido: 10"));
    // The 3 comes from the order's own row; the wave's quantity is 2.
    EXPECT_EQ(prod->QtPed->text(), QStringLiteral("Qtde Ped: 3"));
    prod->QtSep->setValue(2);
    prod->BtnOK->click();
    EXPECT_TRUE(ui->messages().empty()) << ui->lastText().toStdString();
    EXPECT_TRUE(prod->BtnOK->isEnabled());
    // After OK the screen lets go of the order and is ready for the next scan.
    EXPECT_EQ(prod->Pedido->text(), QStringLiteral("Pedido: "));
    EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nbook = 'L00001'")), 2);
    // The 2 units complete the wave's quantity and its row is marked, even though the order still
    // lacks 1 of its 3.
    EXPECT_EQ(scalar(QStringLiteral("select separado from axitsep")).toString(), QStringLiteral("S"));

    enter(prod->EdtCod, QStringLiteral("L00001"));
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem pedidos aguardando este produto, nesta apanha"));

    // Takes the mark away again, so the wave is closed with a row still waiting.
    exec(QStringLiteral("update axitsep set separado = null"));
    prod->BtnFechaAp->click();
    // A Qt widget counts as visible only when its window is shown as well, which is why SetUp()
    // calls show().
    EXPECT_TRUE(prod->NFechaApanha->isVisible());
    prod->NFechaApanha->setValue(3);
    // Called directly in place of a key in the field. The wrong number 3 hides the field again, so
    // the button has to be clicked once more before the 4 is tried.
    prod->FechamentoApanha();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Nr digitado diferente do esperado"));
    EXPECT_FALSE(prod->NFechaApanha->isVisible());
    prod->BtnFechaAp->click();
    prod->NFechaApanha->setValue(4);
    prod->FechamentoApanha();
    EXPECT_EQ(ui->lastText(), QStringLiteral("A apanha 4 foi fechada"));
    EXPECT_EQ(prod->modalResult(), nvx::ui::mrOk);
}

NVX_INSTANTIATE_DB_TEST(SepProdTest);

} // namespace
} // namespace nvx::shipping
