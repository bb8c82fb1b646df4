// What future-delivery sales still owe, offscreen: the criteria and the report by
// customer read back from its PDF. Both engines.
#include "core/forms/tfrmmodrel.h"
#include "orders/camposrelatorio.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmclistaef.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace nvx;
using nvx::orders::TFrmCListaEF;
namespace rt = nvx::report::testing;

namespace {

// Each test opens the screen by name, sets criteria, presses BtnVis and checks either the report's
// text or the messages left in ui_. SetUp puts a handler in orders::ApresentaRelatorio that
// exports the report to a PDF in dir_ and keeps its text in pdf_; relatorio clears pdf_ before a
// run and returns it afterwards. The sales exist before the screen opens, and their days,
// customers and salesmen differ so that the three sets of criteria give three different totals.
class CListaEFTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        // A failed ASSERT leaves only this handler, so pdf_ stays empty and the text checks fail
        // as well. Joining the pages with a space keeps words on either side of a page break
        // apart.
        orders::ApresentaRelatorio = [this](core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel.pdf"));
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            pdf_ = rt::simplified(rt::pdfPages(pdf).join(QLatin1Char(' ')));
        };
        exec("insert into vendedor (codigo, nome) values ('V01', 'VENDEDOR UM'), ('V02', 'VENDEDOR DOIS')");
        // Reopened after the inserts, so that the screen finds the two new salesmen in the list
        // and can show their names.
        reabre({&dm_->Vendedor});
        produto("000001");
        produto("000002");
        // Open quantities are qtde less qtbaixa: 10 - 4 = 6 in sale 10, 2 in sale 11 and 9 in sale
        // 12.
        venda(10, "CL0001", "V01", 1, 555);
        itemVenda(10, "000001", 10, 4);
        itemVenda(10, "000002", 3, 3, "B"); // written off: out
        venda(11, "CL0002", "V02", 5, 556);
        itemVenda(11, "000002", 2, 0);
        venda(12, "CL0001", "V01", 20, 557); // after the end date
        itemVenda(12, "000001", 9, 0);
    }
    void TearDown() override
    {
        // The handler holds this fixture's address, so it must be gone before the fixture is.
        orders::ApresentaRelatorio = nullptr;
        ReservasTest::TearDown();
    }
    void venda(int nped, const char* cliente, const char* vendedor, int dia, int nf)
    {
        exec("insert into ctr (nped, op, dtped, cliforn, vendedor, nf, filial) values (?, 'I', ?, ?, ?, ?, '001')",
             {nped, QDateTime(QDate(2024, 3, dia), QTime(10, 0)), QString::fromLatin1(cliente), QString::fromLatin1(vendedor), nf});
    }
    // Without baixa the column is stored as NULL, which is how an item still open looks; a letter
    // there closes it.
    void itemVenda(int nped, const char* nbook, int qtde, int qtbaixa, const char* baixa = nullptr)
    {
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, baixa, prunit, prlista) values (?, ?, ?, ?, ?, 90, 100)",
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant()});
    }
    QString relatorio(const std::function<void(TFrmCListaEF&)>& criterios)
    {
        pdf_.clear();
        abre<TFrmCListaEF>(QStringLiteral("TFrmCListaEF"), [&](TFrmCListaEF& f) {
            // Set before criterios runs, so a test can still replace the end date.
            f.dtFim->setText(QStringLiteral("10/03/2024"));
            criterios(f);
            f.BtnVis->click();
        });
        return pdf_;
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_P(CListaEFTest, OpenItemsByCustomerUpToTheEndDate)
{
    const QString r = relatorio([](TFrmCListaEF&) {});
    EXPECT_TRUE(r.contains(QStringLiteral("Produtos com Entrega Futura: 10/03/2024"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Cliente: CL0001 CLIENTE UM"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Contato: ANA 3333"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("555"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Total do Cliente: CLIENTE UM 6"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Total do Cliente: CLIENTE DOIS 2"))) << r.toStdString();
    // 6 + 2; sale 12 of 20 March falls after the end date.
    EXPECT_TRUE(r.contains(QStringLiteral("Total pedido: 8"))) << r.toStdString();

    // Only sale 12 passes both criteria: sale 10 is from 1 March, a day before the start, and sale
    // 11 belongs to V02. That leaves 9 - 0 = 9.
    const QString v = relatorio([](TFrmCListaEF& f) {
        f.dtInicio->setText(QStringLiteral("02/03/2024"));
        f.dtFim->setText(QStringLiteral("31/03/2024"));
        f.DBVend->setCurrentIndex(f.DBVend->findData(QStringLiteral("V01")));
        EXPECT_EQ(f.LblVend->text(), QStringLiteral("VENDEDOR UM"));
    });
    EXPECT_TRUE(v.contains(QStringLiteral("Produtos com Entrega Futura: 02/03/2024 a 31/03/2024 - Vendedor: V01")))
        << v.toStdString();
    EXPECT_TRUE(v.contains(QStringLiteral("Total pedido: 9"))) << v.toStdString();

    const QString c = relatorio([](TFrmCListaEF& f) {
        f.EdtCF->setText(QStringLiteral("CL0002"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("CLIENTE DOIS"));
    });
    EXPECT_TRUE(c.contains(QStringLiteral("Total pedido: 2"))) << c.toStdString();
}

TEST_P(CListaEFTest, BadCriteriaAreNamed)
{
    abre<TFrmCListaEF>(QStringLiteral("TFrmCListaEF"), [&](TFrmCListaEF& f) {
        f.dtFim->setText(QStringLiteral("xx"));
        f.BtnVis->click();
        // A real date, 2024 being a leap year, but one day before the first sale, so the search
        // runs and finds nothing.
        f.dtFim->setText(QStringLiteral("29/02/2024"));
        f.BtnVis->click();
    });
    EXPECT_EQ(ui_.texts(), (QStringList{nvx::u8("Data inválida"),
                                        nvx::u8("Não existem Vendas para Entrega Futura com estes critérios")}));
}

NVX_INSTANTIATE_DB_TEST(CListaEFTest);

} // namespace
