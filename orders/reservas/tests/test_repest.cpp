// Minimum-stock replenishment, offscreen: the list built on opening, its filter, the
// marked rows handed to the real order screen (new and open orders) and the report
// as PDF. Both engines.
#include "orders/reservas/tfrmrepest.h"
#include "orders/reservas/tfrmrrepest.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"
#include "orders/reservas/tests/fixturereservas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmRepEst;
namespace drv = nvx::testing;

namespace {

// Seeds products around their minimum stock and gives the tests two helpers: abreRep opens the
// screen and runs the checks on it, vaiPara puts the list on a product. The sixth argument of
// produto is the minimum, so 000003 with 3 in stock and a minimum of 3 has nothing to order.
class RepEstTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        // 000001: the table's case, need 2 and "Disp" 5; 000002: no stock row, need 5;
        // 000003: need 0; 000004: dollars with its own 10 %; 000005: list price 0, of ED0002.
        produto("000001", {}, 100, QStringLiteral("R$"), 0, 10);
        produto("000002", {}, 50, QStringLiteral("R$"), 0, 5);
        produto("000003", {}, 50, QStringLiteral("R$"), 0, 3);
        produto("000004", {}, 20, QStringLiteral("D"), 10, 1);
        produto("000005", {}, 0, QStringLiteral("R$"), 0, 2, QStringLiteral("ED0002"));
        produto("000006"); // no minimum
        // The row expects minimum 10, "Disp" 5, "QtPed" 2 and need 2. As 10 - 5 - 2 would give 3,
        // the need is not simply the minimum less those two columns.
        estoque("000001", "001", 3, 2, 0, 1, 2, 0);
        // A second branch without stock: 000001 must still appear once in the list, with its
        // figures unchanged.
        estoque("000001", "002", 0);
        estoque("000003", "001", 3);
    }
    void abreRep(const std::function<void(TFrmRepEst&)>& passos) { abre<TFrmRepEst>(QStringLiteral("TFrmRepEst"), passos); }
    // Walks the list from the top and leaves the cursor on the first row with this code. alterna
    // and the field checks work on the current row, so they come after this call.
    static void vaiPara(TFrmRepEst& f, const char* nbook)
    {
        db::MemDataSet& l = f.Lista->Lista;
        for (l.first(); !l.eof(); l.next())
            if (l[QStringLiteral("NBOOK")].asString() == QLatin1String(nbook))
                return;
        // ADD_FAILURE marks the test as failed but does not stop it; the cursor is then at the end
        // and the checks that follow no longer mean anything.
        ADD_FAILURE() << "sem " << nbook;
    }
};

// Need, "Disp" and prices per product, the filter on publisher or supplier, and the
// report of the list as shown.
TEST_P(RepEstTest, ListPricesFilterAndReport)
{
    abreRep([&](TFrmRepEst& f) {
        db::MemDataSet& l = f.Lista->Lista;
        // 000003 is missing because its need is 0, and 000006 because it has no minimum.
        EXPECT_EQ(coluna(l, QStringLiteral("NBOOK")), QStringList({"000001", "000002", "000004", "000005"}));
        EXPECT_EQ(coluna(l, QStringLiteral("QTDE")), QStringList({"2", "5", "1", "2"}));
        vaiPara(f, "000001");
        EXPECT_EQ(l[QStringLiteral("DISP")].asInteger(), 5);
        EXPECT_EQ(l[QStringLiteral("QTPED")].asInteger(), 2);
        EXPECT_EQ(l[QStringLiteral("PUBLISHER")].asString(), QStringLiteral("EDUM"));
        EXPECT_EQ(l[QStringLiteral("TITLE")].asString(), QStringLiteral("LIVRO 000001 1 Ed 2020"));
        vaiPara(f, "000004");
        // 20 dollars shown as 100 means a rate of 5 in the fixture; the product's own 10 % then
        // brings the unit price to 90.
        EXPECT_DOUBLE_EQ(l[QStringLiteral("PRLISTA")].asFloat(), 100);
        EXPECT_DOUBLE_EQ(l[QStringLiteral("PRUNIT")].asFloat(), 90);
        // Typing the code is enough to look up the name; the rows change only when BtnFiltrar is
        // clicked.
        drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0002"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA DOIS"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(l, QStringLiteral("NBOOK")), QStringList({"000005"}));
        // isVisibleTo asks whether the button would show if the form did, so the check does not
        // depend on the window being on screen.
        EXPECT_TRUE(f.BtnLimpar->isVisibleTo(&f));
        drv::click(f, QStringLiteral("BtnLimpar"));
        EXPECT_EQ(l.recordCount(), 4);
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as Editoras/Fornecedores"));
        drv::click(f, QStringLiteral("BtnMTodos"));
        // qtde adds up the needs of the marked rows, 2 + 5 + 1 + 2, and does not count rows.
        EXPECT_EQ(f.Lista->qtde(), 10);
        EXPECT_EQ(f.Lista->Total->text(), QStringLiteral("540,00")); // 2×100 + 5×50 + 1×90 + 2×0

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("repest.pdf"));
        // The report gets the list's own dataset, so it prints the rows left after the filter was
        // cleared, all four of them.
        orders::TFrmRRepEst rel(l, f.windowTitle());
        // ASSERT here leaves only the lambda, which is enough to keep the text checks from reading
        // a PDF that was not written.
        ASSERT_TRUE(rel.QR.exportPdf(pdf));
        const QString texto = report::testing::simplified(report::testing::pdfPages(pdf).join('\n'));
        // The texts must come in this order. The totals are Disp 5, QtPed 2, EstMin 10 + 5 + 1 + 2
        // = 18 and Pedir 10.
        report::testing::expectInOrder(texto, {"Reposição de Estoque Mínimo", "Código", "Descrição", "Preço", "Disp",
                                               "QtPed", "EstMin", "Pedir", "000001", "100,00", "5", "2", "10", "2",
                                               "000004", "90,00", "Totais:", "5 2 18 10"});
    });
}

// A new order gets one item per marked row, priced from the row; after it was saved
// the list stays empty. Without a supplier nothing is handed over.
TEST_P(RepEstTest, MarkedRowsBecomeANewSupplierOrder)
{
    abreRep([&](TFrmRepEst& f) {
        vaiPara(f, "000004");
        f.Lista->alterna();
        vaiPara(f, "000005");
        f.Lista->alterna();
        // First click with no supplier: only the message comes up and both marks stay, as the
        // second click below still hands over two items.
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Selecione o fornecedor antes de continuar"));
        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0002"));
        EXPECT_EQ(f.LblForn->text(), QStringLiteral("EDITORA DOIS"));
        // The handler has to be set before the click, because the order screen runs modally inside
        // it. It saves the order and then closes with mrCancel; the list is emptied all the same,
        // so what counts is the saving and not the dialog's result.
        ui_.onModal([this](QDialog&) {
            // The product's columns the list leaves out, read for the item.
            db::DataSet& item = DM->AuxPed;
            EXPECT_TRUE(item.locate(QStringLiteral("NBOOK"), QStringLiteral("000004")));
            EXPECT_EQ(item[QStringLiteral("ISBN")].asString(), QStringLiteral("9788500000400"));
            EXPECT_EQ(item[QStringLiteral("TPPROD")].asString(), QStringLiteral("L"));
            EXPECT_EQ(item[QStringLiteral("DI")].asString(), QStringLiteral("D"));
            EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(f.Lista->Lista.recordCount(), 0);
        EXPECT_EQ(f.Lista->qtde(), 0);
        EXPECT_TRUE(f.EdtForn->text().isEmpty());
    });
    const int nped = conta("select max(nped) from ctrped where op = 'P' and cliforn = 'ED0002'");
    // max() over no rows is null, so this stops the test before the item queries run with a number
    // that belongs to no order.
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = ?", {nped}), 2);
    // The order stores the discount as well as the price: 100 less 10 % is 90. 000005 has list
    // price 0, from which no percentage can be worked out, and must get discount 0.
    EXPECT_DOUBLE_EQ(scalar("select desconto from pedfor where nped = ? and nbook = '000004'", {nped}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(scalar("select prunit from pedfor where nped = ? and nbook = '000004'", {nped}).toDouble(), 90);
    EXPECT_DOUBLE_EQ(scalar("select desconto from pedfor where nped = ? and nbook = '000005'", {nped}).toDouble(), 0);
    EXPECT_EQ(scalar("select filial from pedfor where nped = ? and nbook = '000005'", {nped}).toString(), QStringLiteral("001"));
}

// Yes to the open-order question adds the new items to it and keeps its stored ones;
// Cancel hands nothing over.
TEST_P(RepEstTest, AddingToAnOpenOrderKeepsItsStoredItems)
{
    cabecalho(300, "P", "", "ED0001");
    // 000006 has no minimum and so cannot come from the list; finding two items at the end proves
    // that the stored one survived.
    item("pedfor", 300, "000006", 4);
    abreRep([&](TFrmRepEst& f) {
        vaiPara(f, "000001");
        f.Lista->alterna();
        drv::setText(f, QStringLiteral("EdtForn"), QStringLiteral("ED0001"));
        // Answers are set before the click that raises the question. After Cancel the mark is
        // still there, qtde 2 being the need of 000001, so the same row can be handed over again
        // with Yes.
        ui_.answer(ui::Cancel);
        drv::click(f, QStringLiteral("BtnPed"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Este fornecedor possui pedido(s) aberto(s)\rAdicionar os itens?"));
        EXPECT_EQ(f.Lista->qtde(), 2);
        ui_.answer(ui::Yes);
        ui_.onModal([this](QDialog&) {
            EXPECT_EQ(DM->AuxPed.recordCount(), 1); // the stored item is not loaded
            EXPECT_EQ(DM->AuxCtr[QStringLiteral("NPED")].asInteger(), 300);
            EXPECT_TRUE(sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnPed"));
    });
    // The stored 000006 plus the new 000001, both under order 300; the last check makes sure no
    // second supplier order was created beside it.
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 300"), 2);
    EXPECT_EQ(conta("select qtde from pedfor where nped = 300 and nbook = '000001'"), 2);
    EXPECT_EQ(conta("select count(*) from ctrped where op = 'P'"), 1);
}

NVX_INSTANTIATE_DB_TEST(RepEstTest);

} // namespace
