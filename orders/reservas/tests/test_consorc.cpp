// The quoted-products report, offscreen: the criteria and their refusals, the item
// states of "Mostrar", and the report read back from its PDF. Both engines.
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmconsorc.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace nvx;
using nvx::orders::TFrmConsOrc;
namespace rt = nvx::report::testing;

namespace {

// Quotes in the table orc, with one item in each settled state and others still open, are reported
// under different criteria and compared by their totals. A handler in orders::ApresentaRelatorio
// turns the report into PDF text in pdf_, and relatorio wraps one whole run: clear, open, fill in,
// press BtnVis, return the text. Orders 22, 23 and 24 are there to be left out, each for a single
// reason. The other tests drive the screen directly, checking the messages in ui_ and the fields
// filled by the customer picker and the product search.
class ConsOrcTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        // The ASSERT ends the handler alone, not the test; an export that fails is then noticed
        // through the empty pdf_ as well.
        orders::ApresentaRelatorio = [this](core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel.pdf"));
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            pdf_ = rt::simplified(rt::pdfPages(pdf).join(QLatin1Char(' ')));
        };
        for (const char* nb : {"000001", "000002", "000003", "000004"})
            produto(QString::fromLatin1(nb));
        // The last two arguments of item are prices, and they differ by product (40, 25, 10), so a
        // total shows which items were counted.
        cabecalho(20, QStringLiteral("O"), QString(), QStringLiteral("CL0001"), 5);
        item("orc", 20, QStringLiteral("000001"), 3, 3, QStringLiteral("2"), QStringLiteral("001"), 40, 40); // sold
        item("orc", 20, QStringLiteral("000002"), 2, 2, QStringLiteral("R"), QStringLiteral("001"), 25, 25); // reserved
        item("orc", 20, QStringLiteral("000003"), 1, 0, QStringLiteral("C"), QStringLiteral("001"), 10, 10); // not served
        cabecalho(21, QStringLiteral("O"), QString(), QStringLiteral("CL0002"), 10); // the end day
        item("orc", 21, QStringLiteral("000001"), 4, 0, QString(), QStringLiteral("001"), 40, 40);
        cabecalho(22, QStringLiteral("O"), QString(), QStringLiteral("CL0001"), 11); // after the end
        item("orc", 22, QStringLiteral("000001"), 9, 0, QString(), QStringLiteral("001"), 40, 40);
        cabecalho(23, QStringLiteral("O"), QString(), QStringLiteral("CL0001"), 5, QStringLiteral("002")); // another branch
        item("orc", 23, QStringLiteral("000001"), 7, 0, QString(), QStringLiteral("002"), 40, 40);
        cabecalho(24, QStringLiteral("R"), QString(), QStringLiteral("CL0001"), 5); // a reservation
        item("reserva", 24, QStringLiteral("000001"), 6, 0, QString(), QStringLiteral("001"), 40, 40);
    }
    void TearDown() override
    {
        // Must not outlive the fixture, whose dir_ and pdf_ it uses.
        orders::ApresentaRelatorio = nullptr;
        ReservasTest::TearDown();
    }
    QString relatorio(const std::function<void(TFrmConsOrc&)>& criterios)
    {
        pdf_.clear();
        abre<TFrmConsOrc>(QStringLiteral("TFrmConsOrc"), [&](TFrmConsOrc& f) {
            // The range ends on the day of order 21 and one day before order 22, so both sides of
            // the limit are tested. criterios runs afterwards and may change either date.
            f.dtInicio->setText(QStringLiteral("01/03/2024"));
            f.dtFim->setText(QStringLiteral("10/03/2024"));
            criterios(f);
            f.BtnVis->click();
        });
        return pdf_;
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_P(ConsOrcTest, ReportsTheQuotedItemsOfTheChoice)
{
    // Status keeps its initial choice, which takes items in different states: the sold one of
    // order 20 and the open one of order 21. Product 000001 is also in orders 22, 23 and 24, whose
    // 9, 7 and 6 would raise the quoted total of 7.
    const QString todos = relatorio([](TFrmConsOrc& f) {
        f.EdtCod->setText(QStringLiteral("000001"));
    });
    EXPECT_TRUE(todos.contains(nvx::u8("Livros Orçados"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Cliente: CLIENTE UM Tel: 3333 Contato: ANA"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Cliente: CLIENTE DOIS Tel: 5555"))) << todos.toStdString();
    // 3 + 4 quoted at 40, 3 settled.
    EXPECT_TRUE(todos.contains(QStringLiteral("Total de livros: 3 280,00 7"))) << todos.toStdString();

    // Apart from the dates, the choice in Status is the only criterion here, and it is enough for
    // a report.
    const QString vendidos = relatorio([](TFrmConsOrc& f) { f.Status->setCurrentIndex(2); });
    EXPECT_TRUE(vendidos.contains(nvx::u8("Produtos Orçados - Vendidos"))) << vendidos.toStdString();
    // The state stored as "2" is printed as V.
    EXPECT_TRUE(vendidos.contains(QStringLiteral("3 40,00 3 V"))) << vendidos.toStdString();
    // The total line gives the settled quantity, the value and the quoted quantity: 3, then 3 x 40
    // = 120, then 3.
    EXPECT_TRUE(vendidos.contains(QStringLiteral("Total de livros: 3 120,00 3"))) << vendidos.toStdString();

    const QString naoAtendidos = relatorio([](TFrmConsOrc& f) {
        f.Status->setCurrentIndex(3);
        f.EdtCF->setText(QStringLiteral("CL0001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("CLIENTE UM"));
    });
    EXPECT_TRUE(naoAtendidos.contains(nvx::u8("Produtos Orçados - Não Atendidos"))) << naoAtendidos.toStdString();
    // Nothing was settled, yet the item counts with its quoted value, 1 x 10 = 10: the value
    // follows the quoted quantity, not the settled one.
    EXPECT_TRUE(naoAtendidos.contains(QStringLiteral("Total de livros: 0 10,00 1"))) << naoAtendidos.toStdString();

    const QString reservados = relatorio([](TFrmConsOrc& f) { f.Status->setCurrentIndex(1); });
    // 2 x 25 = 50. The reservation in order 24 stays out, as the report reads reserved items of
    // quotes, not the reservations themselves.
    EXPECT_TRUE(reservados.contains(QStringLiteral("Total de livros: 2 50,00 2"))) << reservados.toStdString();
}

TEST_P(ConsOrcTest, BadCriteriaAreNamed)
{
    abre<TFrmConsOrc>(QStringLiteral("TFrmConsOrc"), [&](TFrmConsOrc& f) {
        // Pressed with the screen as it opens, which gives the message that a field must be filled
        // in.
        f.BtnVis->click();
        // A customer is filled in first, so that the next click gets past that check and reaches
        // the bad date.
        f.EdtCF->setText(QStringLiteral("CL0002"));
        f.dtInicio->setText(QStringLiteral("32/01/2024"));
        f.BtnVis->click();
        f.dtInicio->setText(QStringLiteral("01/03/2024"));
        // The only quote of CL0002 is from 10 March, so an end date one day earlier leaves nothing
        // to report.
        f.dtFim->setText(QStringLiteral("09/03/2024"));
        f.BtnVis->click();
        f.BtnLimpar->click();
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
        EXPECT_TRUE(f.EdtCF->text().isEmpty());
    });
    EXPECT_EQ(ui_.texts(), (QStringList{nvx::u8("É necessário preencher um campo para gerar relatório"), nvx::u8("Data inválida"),
                                        nvx::u8("Não existem produtos com estes critérios")}));
}

TEST_P(ConsOrcTest, PickersFillTheCriteria)
{
    QVariant incluir;
    // Stands in for the customer screen: it answers at once with a code and records the AbIncluir
    // value the caller passed, which is checked below to be false.
    core::registraEscolha(QStringLiteral("TFrmCliforn"), [&incluir](const core::PresetTela& p, QWidget*) {
        incluir = p.valor(QString(), QStringLiteral("AbIncluir"));
        return QVariantMap{{QStringLiteral("CODIGO"), QStringLiteral("CL0002")}};
    });
    abre<TFrmConsOrc>(QStringLiteral("TFrmConsOrc"), [&](TFrmConsOrc& f) {
        // The chosen customer's code, and its name beside it.
        f.BtnCF->click();
        EXPECT_EQ(incluir, QVariant(false));
        EXPECT_EQ(f.EdtCF->text(), QStringLiteral("CL0002"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("CLIENTE DOIS"));
        // One product found by its code, from the button or Enter in a criteria field,
        // fills the three product fields.
        f.EdtCod->setText(QStringLiteral("000003"));
        f.BtnPesq->click();
        EXPECT_EQ(f.EdtTit->text(), QStringLiteral("LIVRO 000003"));
        EXPECT_EQ(f.EdtAutor->text(), QStringLiteral("AUTOR"));
        // Emptied so that the title checked below can only come from the second search.
        f.EdtTit->clear();
        f.EdtCod->setText(QStringLiteral("000002"));
        // The signal is emitted directly, as Enter in the author field would do, and the search
        // still goes by the code in EdtCod.
        Q_EMIT f.EdtAutor->returnPressed();
        EXPECT_EQ(f.EdtTit->text(), QStringLiteral("LIVRO 000002"));
    });
}

NVX_INSTANTIATE_DB_TEST(ConsOrcTest);

} // namespace
