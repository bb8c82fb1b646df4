// The ordered-products report, offscreen: supplier and branch orders in one list,
// pending or written off, and the report read back from its PDF. Both engines.
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmclvped.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace nvx;
using nvx::orders::TFrmCLvPed;
namespace rt = nvx::report::testing;

namespace {

// Orders to a supplier (pedfor) and to another branch (pedfil) are set up, and the tests check
// which of them reach the report and with what totals. The path runs from the criteria through
// BtnVis to the handler in orders::ApresentaRelatorio, which exports the report and leaves its
// text in pdf_ for relatorio to return. The first test changes the data between reports, so its
// runs depend on their order. Refused criteria give messages in ui_ instead of a report.
class CLvPedTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        // Takes the place of showing the report. If the export fails, pdf_ keeps the empty value
        // relatorio gave it, so text from an earlier run cannot satisfy a check.
        orders::ApresentaRelatorio = [this](core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel.pdf"));
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            pdf_ = rt::simplified(rt::pdfPages(pdf).join(QLatin1Char(' ')));
        };
        produto("000001");
        produto("000002");
        estoque("000001", "001", 5); // 000002 has no stock row here
        cabecalho(10, "P", "E", "ED0001", 1);
        // The row's nreg is kept because the test later writes off this very item. Until then 10 -
        // 3 = 7 are open.
        pedido10_ = item("pedfor", 10, "000001", 10, 3);
        item("pedfor", 10, "000002", 4, 4, QStringLiteral("6"));
        cabecalho(11, "P", "P", "ED0001", 1); // not sent yet: never listed
        item("pedfor", 11, "000001", 50);
        // In a branch order the party code is a branch, here 002, and the report prints it under
        // the same "Fornecedor" heading as a supplier.
        cabecalho(20, "X", "E", "002", 2);
        item("pedfil", 20, "000002", 2);
    }
    void TearDown() override
    {
        // Cleared first, since the handler writes to members of this fixture.
        orders::ApresentaRelatorio = nullptr;
        ReservasTest::TearDown();
    }
    QString relatorio(const std::function<void(TFrmCLvPed&)>& criterios)
    {
        pdf_.clear();
        abre<TFrmCLvPed>(QStringLiteral("TFrmCLvPed"), [&](TFrmCLvPed& f) {
            // The default end date covers both days used in SetUp; criterios runs after it and may
            // override it.
            f.dtFim->setText(QStringLiteral("31/03/2024"));
            criterios(f);
            f.BtnVis->click();
        });
        return pdf_;
    }
    qint64 pedido10_ = 0;
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_P(CLvPedTest, SupplierAndBranchOrdersPendingAndWrittenOff)
{
    const QString p = relatorio([](TFrmCLvPed&) {});
    // With no start date the title reads "até" and the end date; the later run with both dates
    // prints them as a range.
    EXPECT_TRUE(p.contains(QStringLiteral("Produtos Pedidos: até 31/03/2024"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Fornecedor: ED0001 EDITORA UM"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Contato: JOSE 2222"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Fornecedor: 002 FILIAL CENTRO"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Total do Fornecedor: EDITORA UM 7"))) << p.toStdString();
    // 7 open of the supplier order, 2 of the branch order of a product without stock row here.
    EXPECT_TRUE(p.contains(QStringLiteral("Total do Fornecedor: FILIAL CENTRO 2"))) << p.toStdString();
    // 7 + 2. The written-off item of 4 and the 50 of the unsent order 11 would show here if they
    // were let in.
    EXPECT_TRUE(p.contains(QStringLiteral("Total pedido: 9"))) << p.toStdString();

    // Closes the open item in full, so the written-off report has 10 + 4 = 14 for the supplier.
    // The pending report above had to be read before this.
    exec("update pedfor set baixa = '6', qtbaixa = qtde where nreg = ?", {pedido10_});
    const QString b = relatorio([](TFrmCLvPed& f) {
        f.RBBaixa->setCurrentIndex(1);
        f.dtInicio->setText(QStringLiteral("01/03/2024"));
        f.EdtEdit->setText(QStringLiteral("ED0001"));
    });
    EXPECT_TRUE(b.contains(QStringLiteral("Produtos Pedidos e Baixados: 01/03/2024 a 31/03/2024 - ED0001 EDITORA UM")))
        << b.toStdString();
    EXPECT_TRUE(b.contains(QStringLiteral("Total pedido: 14"))) << b.toStdString();
    EXPECT_FALSE(b.contains(QStringLiteral("FILIAL CENTRO"))) << b.toStdString();

    // RBBaixa is left alone, so this is the pending list again, narrowed to the branch order's 2.
    const QString f = relatorio([](TFrmCLvPed& t) { t.EdtFilial->setCurrentIndex(t.EdtFilial->findData(QStringLiteral("002"))); });
    EXPECT_TRUE(f.contains(QStringLiteral("Total pedido: 2"))) << f.toStdString();
}

TEST_P(CLvPedTest, BadCriteriaAreNamed)
{
    abre<TFrmCLvPed>(QStringLiteral("TFrmCLvPed"), [&](TFrmCLvPed& f) {
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));
        // Supplier and branch exclude each other; with both filled in, the click gives only the
        // message asking for one of them.
        f.EdtFilial->setCurrentIndex(f.EdtFilial->findData(QStringLiteral("002")));
        f.BtnVis->click();
        // Clearing removes that conflict, so the next click gets as far as the date check.
        f.BtnLimpar->click();
        EXPECT_EQ(f.LblFilial->text(), QStringLiteral("Todas as filiais"));
        f.dtFim->setText(QStringLiteral("xx"));
        f.BtnVis->click();
        // A valid leap day, but just before the first order of 1 March, so nothing is found.
        f.dtFim->setText(QStringLiteral("29/02/2024"));
        f.BtnVis->click();
    });
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Selecione um fornecedor ou uma filial"), nvx::u8("Data inválida"),
                                        QStringLiteral("Não existem produtos Pedidos com estes critérios")}));
}

NVX_INSTANTIATE_DB_TEST(CLvPedTest);

} // namespace
