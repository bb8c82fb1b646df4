// Branch-order pendencies reported, offscreen: the criteria, the two directions, the
// limit day, the availability box, and the report read back from its PDF. Both engines.
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmcpendfil.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace nvx;
using nvx::orders::TFrmCPendFil;
namespace rt = nvx::report::testing;

namespace {

// Runs the branch-order screen against one fixed set of orders and checks the report by its text.
// SetUp fills the tables and replaces the global presentation hook, so a report ends up as plain
// text in pdf_ instead of on a preview. relatorio() sets the criteria, clicks the button and hands
// back that text; an empty result means the hook was not reached or its export failed.
class CPendFilTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        // The assertion inside the lambda leaves only the lambda: after a failed export pdf_ stays
        // as it was and the test goes on.
        orders::ApresentaRelatorio = [this](core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel.pdf"));
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            pdf_ = rt::simplified(rt::pdfPages(pdf).join(QLatin1Char(' ')));
        };
        // Branch 001 ordered from 002 (orders 10 to 13); 002 ordered from 001 (order 20).
        produto("000001");
        // This product also gets no stock row, which the availability test depends on.
        produto("000002", {}, 100, QStringLiteral("R$"), 0, 0, QStringLiteral("ED0009")); // publisher not registered
        produto("000003");
        estoque("000001", "001", 5);
        estoque("000003", "001", 0);
        cabecalho(10, "X", "E", "002", 1);
        itemFilial(10, "000001", 4);
        cabecalho(11, "X", "E", "002", 2); // on the limit day
        itemFilial(11, "000002", 3);
        itemFilial(11, "000003", 2);
        cabecalho(12, "X", "E", "002", 3); // after the limit day
        itemFilial(12, "000001", 9);
        cabecalho(13, "X", "E", "002", 1); // sent, written off
        itemFilial(13, "000001", 8, 0, QString(), true);
        itemFilial(13, "000001", 7, 0, QStringLiteral("0"));
        cabecalho(20, "X", "E", "001", 1, "002");
        itemFilial(20, "000003", 6);
    }
    void TearDown() override
    {
        // The hook is global and captures this fixture, so it must be dropped before the fixture
        // is destroyed.
        orders::ApresentaRelatorio = nullptr;
        ReservasTest::TearDown();
    }
    void itemFilial(int nped, const QString& nbook, int qtde, int qtbaixa = 0, const QString& baixa = QString(),
                    bool enviado = false)
    {
        // item() takes no sent flag, so the row is inserted first and then updated through the
        // nreg it returned.
        const qint64 n = item("pedfil", nped, nbook, qtde, qtbaixa, baixa);
        exec("update pedfil set env = ? where nreg = ?", {enviado, n});
    }
    // The report's text for the criteria; empty when nothing was reported.
    QString relatorio(int origem, bool disp, const QString& limite = QStringLiteral("02/03/2024"))
    {
        // A test may ask for several reports; without this, a run that reports nothing would
        // return the previous text.
        pdf_.clear();
        abre<TFrmCPendFil>(QStringLiteral("TFrmCPendFil"), [&](TFrmCPendFil& f) {
            f.EdtFilial->setCurrentIndex(f.EdtFilial->findData(QStringLiteral("002")));
            f.Origem->setCurrentIndex(origem);
            f.Disp->setChecked(disp);
            f.EdtData->setText(limite);
            f.BtnVis->click();
        });
        return pdf_;
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_P(CPendFilTest, ReportListsOpenItemsByPublisherUpToTheLimitDay)
{
    const QString r = relatorio(0, false);
    EXPECT_TRUE(r.contains(QStringLiteral("Livros Pedidos até 02/03/2024 - 002 FILIAL CENTRO"))) << r.toStdString();
    EXPECT_TRUE(r.contains(nvx::u8("Editora: (não cadastrada)"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Editora: EDITORA UM"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("LIVRO 000003 - AUTOR 1 ed"))) << r.toStdString();
    // 4 of 000001 and 2 of 000003; the 3 of 000002 fall under the unregistered publisher.
    EXPECT_TRUE(r.contains(QStringLiteral("Total da editora EDITORA UM 6"))) << r.toStdString();
    // 4 + 3 + 2: the order after the limit, the sent and the written-off items are out.
    EXPECT_TRUE(r.contains(QStringLiteral("Total pedido: 9"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("000001 LIVRO 000001 - AUTOR 1 ed 12"))) << r.toStdString();
    // One day later order 12 comes in with its 9, so 9 + 9 = 18.
    EXPECT_TRUE(relatorio(0, false, QStringLiteral("03/03/2024")).contains(QStringLiteral("Total pedido: 18")));
}

TEST_P(CPendFilTest, DirectionAndAvailabilityChooseTheItems)
{
    // The other branch's order to this one.
    const QString r = relatorio(1, false);
    // Only order 20 runs in this direction, with its single item of 6.
    EXPECT_TRUE(r.contains(QStringLiteral("Total pedido: 6"))) << r.toStdString();
    // Available here: only the product with stock above 0; no stock row or 0 is out.
    const QString d = relatorio(0, true);
    // 000001 has 5 in stock and keeps its 4; 000003 has 0 and 000002 has no row, so their 2 and 3
    // drop out.
    EXPECT_TRUE(d.contains(QStringLiteral("Total pedido: 4"))) << d.toStdString();
    // 000002 was the only item under that heading, so the heading goes with it.
    EXPECT_FALSE(d.contains(nvx::u8("não cadastrada"))) << d.toStdString();
}

TEST_P(CPendFilTest, BadCriteriaAreNamed)
{
    abre<TFrmCPendFil>(QStringLiteral("TFrmCPendFil"), [&](TFrmCPendFil& f) {
        // The user's own branch is not offered as the other side of the order.
        EXPECT_EQ(f.EdtFilial->findData(QStringLiteral("001")), -1);
        f.BtnVis->click();
        f.EdtFilial->setCurrentIndex(f.EdtFilial->findData(QStringLiteral("002")));
        f.EdtData->setText(QStringLiteral("32/01/2024"));
        f.BtnVis->click();
        // A real date, 2024 being a leap year, but earlier than every order in the fixture, so the
        // search runs and finds nothing.
        f.EdtData->setText(QStringLiteral("29/02/2024"));
        f.BtnVis->click();
    });
    // One message per click, in order: each refusal stops at the first criterion that fails.
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Selecione uma filial antes de continuar"), nvx::u8("Data inválida"),
                                        nvx::u8("Não existem pedidos abertos com estes critérios")}));
    EXPECT_TRUE(pdf_.isEmpty());
}

// TEST_P cases run only when their suite is instantiated.
NVX_INSTANTIATE_DB_TEST(CPendFilTest);

} // namespace
