// The two site-order reports rendered to PDF through the viewer and read back: the
// status report's title, subtitles, columns and totals within its period, the
// order-file list with its school line and "Finalizados", and the order-file
// dialog refusing what is not a number. Both engines.
#include "cash/tests/previewteste.h"
#include "core/bib/bib_datas.h"
#include "core/forms/telas.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/registrowebshop.h"
#include "exchange/webshop/tfrmnarqsite.h"
#include "exchange/webshop/tfrmpendsite.h"
#include "platform/testing/scriptedui.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;
using nvx::cash::teste::exportaPreview;
using nvx::cash::teste::textoPdf;
using nvx::report::testing::expectInOrder;

namespace {

// Every test starts from the five orders SetUp writes. They differ in status, age, env and narq,
// so each report has rows it must show and rows it must leave out.
class RelatoriosSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // One date serves both the stored orders and the expected texts, so a row and the period
        // it is checked against move together from day to day.
        hoje_ = Bib::DataHoraServidor().date();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('300001', 'C', 'ANA SOUZA', 'SP')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('300002', 'C', 'BRUNO LIMA', 'RJ')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('900001', 'C', 'COLEGIO VERDE')"));
        exec(QStringLiteral("insert into alunos (codigo, nreg, nome, serie) values ('300001', 5, 'PEDRO SOUZA', '3 ANO')"));
        exec(QStringLiteral("insert into stsite (codigo, nome) values (15, 'Alterado')"));
        exec(QStringLiteral("insert into stsite (codigo, nome) values (2, 'Autorizado')"));
        //            nped nsite cliente   status vlped  dias env  arquivo
        pedido(1, 801, "300001", 15, 120.5, -1, "P", 12, "900001", 5);
        // Orders 801, 802 and 805 share status 15 and are at most two days old, which gives the
        // status report its total: 120,50 + 80,00 + 33,00 = 233,50.
        pedido(2, 802, "300002", 15, 80, -2, "F", 12);
        pedido(3, 803, "300002", 15, 99, -20, "C", 12); // before the period
        pedido(4, 804, "300001", 2, 10, 0, "", 12);
        // Recent and of status 15, so it counts in the status report, but its narq of 13 keeps it
        // out of the lists asked for file 12.
        pedido(5, 805, "300001", 15, 33, 0, "E", 13);
    }
    // Writes the order row straight to the table. A school is given as a cliforn code and a
    // student as the nreg in alunos; the defaults, an empty string and 0, stand for an order with
    // neither.
    void pedido(int nped, int nsite, const char* cli, int status, double vlped, int dias, const char* env, int narq,
                const char* escola = "", int aluno = 0)
    {
        // The values are bound by position, so a new column needs its place in both lists. The
        // fixed 7.5, 'VI' and '00007' come back in the list rows as "VI 00007 7,50".
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, nsite, stsite, vlped, vloutros, fpg, "
                            "env, narq, transp, instituicao, aluno) values (?, 'O', '001', ?, ?, ?, ?, ?, 7.5, 'VI', ?, "
                            "?, '00007', ?, ?)"),
             {nped, QString::fromLatin1(cli), QDateTime(hoje_.addDays(dias), QTime(10, 0)), nsite, status, vlped,
              QString::fromLatin1(env), narq, QString::fromLatin1(escola), aluno});
    }
    // Days are counted from hoje_, negative for the past, in the same format as the form's date
    // fields and the printed period.
    QString dia(int d) const { return hoje_.addDays(d).toString(QStringLiteral("dd/MM/yyyy")); }
    QDate hoje_;
    QTemporaryDir dir_;
};

TEST_P(RelatoriosSiteTest, TheStatusReportListsOneStatusOfThePeriodWithItsTotals)
{
    nvx::testing::ScopedUi ui;
    TFrmPendSite f;
    f.show();
    EXPECT_EQ(f.EdtInicio->text(), dia(-7));
    f.BtnVisClick(false); // no status chosen: nothing
    EXPECT_TRUE(ui.messages().empty());
    // findText gives -1 for a code that is not in the list, and that would clear the choice; the
    // label check on the next line would then fail.
    f.StSite->setCurrentIndex(f.StSite->findText(QStringLiteral("15")));
    EXPECT_EQ(f.LblStSite->text(), QStringLiteral("Alterado"));
    const QString pdf = dir_.filePath(QStringLiteral("pend.pdf"));
    // Set up before the click, because the viewer opens and is exported within BtnVisClick.
    exportaPreview(ui, pdf);
    f.BtnVisClick(false);
    const QString t = textoPdf(pdf);
    // The end date was never typed, so the subtitle also checks that the form fills it with today.
    // The texts must come in this order, which fixes the row order as well.
    expectInOrder(t, {QStringLiteral("Pendências do Site"), QStringLiteral("Status: 15 - Alterado"),
                      QStringLiteral("Período: ") + dia(-7) + QStringLiteral(" a ") + dia(0), QStringLiteral("Data"),
                      QStringLiteral("Pedido"), QStringLiteral("#Site"), QStringLiteral("Cliente"), QStringLiteral("UF"),
                      QStringLiteral("Pg"), QStringLiteral("Valor"), QStringLiteral("801"),
                      QStringLiteral("300001 ANA SOUZA SP VI 120,50"), QStringLiteral("802"),
                      QStringLiteral("300002 BRUNO LIMA RJ VI 80,00"), QStringLiteral("805"),
                      QStringLiteral("Qtde Pedidos: 3"), QStringLiteral("Total: 233,50")});
    // 803 has the right status but is 20 days old; 804 is of today but has status 2. Each one
    // tests a single filter.
    EXPECT_FALSE(t.contains(QStringLiteral("803")));
    EXPECT_FALSE(t.contains(QStringLiteral("804")));

    // Status 2 has just order 804, dated today, and the order inside this older period, 803, has
    // status 15. Both filters must hold at once, so nothing is left to print.
    f.StSite->setCurrentIndex(f.StSite->findText(QStringLiteral("2")));
    f.EdtInicio->setText(dia(-30));
    f.EdtFim->setText(dia(-10));
    f.BtnVisClick(false);
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Não existem pedidos com estes critérios"));
}

TEST_P(RelatoriosSiteTest, TheOrderFileListIsOpenedByNameAndNarrowedByItsChoice)
{
    // Has to come before abreTela, which is given the screen as a name and not as an object.
    registraTelas();
    nvx::testing::ScopedUi ui;
    // Letters first: the dialog says so and stays open; then file 12, "Finalizados".
    ui.onModal([&ui](QDialog& d) {
        // The cast is to a reference, so a dialog of another type throws instead of letting the
        // test go on.
        auto& n = dynamic_cast<TFrmNArqSite&>(d);
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Lista de Pedidos do Site"));
        EXPECT_EQ(n.RGMostrar->currentText(), QStringLiteral("Todos"));
        n.nArq->setText(QStringLiteral("1a"));
        n.BtnOK->click();
        EXPECT_EQ(ui.messages().back().text, QStringLiteral("Número inválido"));
        // The same open dialog is filled in again, which shows that the refused "1a" did not close
        // it.
        n.nArq->setText(QStringLiteral("12"));
        n.RGMostrar->setCurrentText(QStringLiteral("Finalizados"));
        n.BtnOK->click();
        return n.modalResult();
    });
    const QString pdf = dir_.filePath(QStringLiteral("lista.pdf"));
    exportaPreview(ui, pdf);
    // The caption given in this preset is expected as the first line of the report.
    core::PresetTela p{QStringLiteral("TFrmListaPedSite"), {{QString(), QStringLiteral("Caption"),
                                                             QStringLiteral("Integração com site")}}};
    core::abreTela(p, QStringLiteral("BtnListaPed"));
    const QString t = textoPdf(pdf);
    // "Finalizados" takes env F and C, here 802 and 803. No period applies: 803 is listed although
    // it is 20 days old. "Escola:" is printed even for an order without a school.
    expectInOrder(t, {QStringLiteral("Integração com site"), QStringLiteral("Lista de Pedidos - Arquivo SNV12.TXT - Finalizados"),
                      QStringLiteral("Dt Pedido"), QStringLiteral("Pedido"), QStringLiteral("#Site"),
                      QStringLiteral("Nome do Cliente"), QStringLiteral("Fpg"), QStringLiteral("Transp"),
                      QStringLiteral("Frete"), QStringLiteral("Vl Pedido"), QStringLiteral("St"),
                      QStringLiteral("802 BRUNO LIMA VI 00007 7,50 80,00 F"), QStringLiteral("Escola:"),
                      QStringLiteral("803 BRUNO LIMA VI 00007 7,50 99,00 C"), QStringLiteral("Qtde Pedidos: 2")});
    // 801 is in file 12 too, but its env is P.
    EXPECT_FALSE(t.contains(QStringLiteral("801")));

    // "Pedidos" shows the order with its school and student; file 99 has none.
    ui.onModal([](QDialog& d) {
        auto& n = dynamic_cast<TFrmNArqSite&>(d);
        n.nArq->setText(QStringLiteral("12"));
        n.RGMostrar->setCurrentText(QStringLiteral("Pedidos"));
        n.BtnOK->click();
        return n.modalResult();
    });
    // The export is set up anew for each run. The path is the same, so the text read next is that
    // of the second list.
    exportaPreview(ui, pdf);
    core::abreTela(p, QStringLiteral("BtnListaPed"));
    // Of the four orders in file 12, "Pedidos" keeps the one with env P; 804, whose env is empty,
    // is not counted. The names come from cliforn 900001 and from student 5.
    expectInOrder(textoPdf(pdf), {QStringLiteral("801 ANA SOUZA"), QStringLiteral("Escola: COLEGIO VERDE"),
                                  QStringLiteral("Aluno: PEDRO SOUZA 3 ANO"), QStringLiteral("Qtde Pedidos: 1")});
    // No export is set up this time, since the run should end in a message and not in a report.
    ui.onModal([](QDialog& d) {
        auto& n = dynamic_cast<TFrmNArqSite&>(d);
        n.nArq->setText(QStringLiteral("99"));
        n.BtnOK->click();
        return n.modalResult();
    });
    core::abreTela(p, QStringLiteral("BtnListaPed"));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Não foram encontrados pedidos do site com estes critérios"));
}

// The tests above are parameterised, so they run through this instantiation, once for each engine.
NVX_INSTANTIATE_DB_TEST(RelatoriosSiteTest);

} // namespace
