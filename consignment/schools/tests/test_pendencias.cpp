/*
 * Checks two pending-items reports, one by publisher from supplier orders and one by school from
 * quotes, over a single set of seeded rows. Each test fills in the form's criteria and calls
 * CriaRelatorio, which loads the Pend dataset and returns a report, or an empty result after
 * showing a message. The rows are compared first and then the text of the generated PDF, so a
 * wrong query can be told from a wrong layout. Most seeded rows exist to be left out, each for its
 * own reason, and the expected totals depend on that.
 */
#include "consignment/schools/tfrmpended.h"
#include "consignment/schools/tfrmpendesc.h"
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "core/testing/sistematest.h"
#include "platform/db/dataset.h"
#include "consignment/schools/tests/relatorioteste.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drv = nvx::testing;
using nvx::report::testing::expectInOrder;
using nvx::consignment::testing::linhas;
using nvx::consignment::testing::textoPdf;

namespace {

// Branch 001; three products of two publishers, one of them with no stock row in the
// branch; supplier orders in and out of the period and of another branch, items
// written off or not; the school's quotes with items of each write-off code.
class PendenciasTest : public drv::SistemaTest {
protected:
    // The base fixture runs first because the inserts need its database. Rows refer to each other
    // by code, so a change to one insert can shift totals in both tests.
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN, TIPO_CLI) VALUES "
                            "('ED0001', 'F', 'EDITORA UM', 'UM', ''), ('ED0002', 'F', 'EDITORA DOIS', 'DOIS', ''), "
                            "('FO0001', 'F', 'DISTRIBUIDORA', 'DIST', ''), ('ES0001', 'C', 'ESCOLA XIS', '', 'I')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, ISBN1, PUBLISHER) VALUES ('A00001', 'ALFA', '111', 'ED0001'), "
                            "('A00002', 'BETA', '222', 'ED0002'), ('A00003', 'GAMA', '333', 'ED0001')"));
        // Neither A00002 nor A00003 has a row for branch 001. The 9s stored for A00002 in branch
        // 002 would show up in the report if stock were joined without the branch.
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, RESERVA, DISP, QTPED) VALUES ('A00001', '001', 2, 5, 7), "
                            "('A00002', '002', 9, 9, 9)"));
        // The dates are bound in the order of the rows. Order 10 falls on the first day of March
        // and 13 at 23:59 on the last, while 11 is one day early. The supplier of 13 is not
        // registered, so its name must come out blank without the order being lost.
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, DTPED, CLIFORN, INSTITUICAO) VALUES "
                            "(10, 'P', 'E', '001', ?, 'FO0001', NULL), (11, 'P', 'E', '001', ?, 'FO0001', NULL), "
                            "(12, 'P', 'E', '002', ?, 'FO0001', NULL), (13, 'P', 'E', '001', ?, 'XX0001', NULL), "
                            "(14, 'P', 'P', '001', ?, 'FO0001', NULL), "
                            "(20, 'O', 'P', '001', ?, 'PAI001', 'ES0001'), (21, 'O', 'P', '001', ?, 'PAI001', 'ES0002'), "
                            "(22, 'O', 'F', '001', ?, 'PAI001', 'ES0001')"),
             {dia(1), dia(0), dia(5), QDateTime(QDate(2026, 3, 31), QTime(23, 59)), dia(5), dia(5), dia(5), dia(5)});
        // Pending means QTDE less QTBAIXA, so item 1 counts 5 - 1 = 4. An empty BAIXA and a null
        // one both mean not written off; items 3 and 4 cover one case each.
        exec(QStringLiteral("INSERT INTO PEDFOR (NREG, NPED, NBOOK, QTDE, QTBAIXA, BAIXA) VALUES "
                            "(1, 10, 'A00001', 5, 1, NULL), (2, 10, 'A00002', 3, 0, 'X'), (3, 13, 'A00002', 2, 0, ''), "
                            "(4, 13, 'A00003', 6, 0, NULL), (5, 11, 'A00001', 9, 0, NULL), (6, 12, 'A00001', 8, 0, NULL), "
                            "(7, 14, 'A00001', 4, 0, NULL)"));
        // Items 1 and 2 are the same product in one quote and must merge: (5 - 1) + 3 = 7 pending
        // and 2 + 1 = 3 separated. The null QTSEP of item 4 has to count as 0. Quote 21 is another
        // school's, and 22 differs from 20 in its ENV code.
        exec(QStringLiteral("INSERT INTO ORC (NREG, NPED, NBOOK, QTDE, QTBAIXA, QTSEP, BAIXA) VALUES "
                            "(1, 20, 'A00001', 5, 1, 2, 'R'), (2, 20, 'A00001', 3, 0, 1, 'R'), (3, 20, 'A00002', 4, 0, 0, 'F'), "
                            "(4, 20, 'A00003', 2, 0, NULL, 'R'), (5, 21, 'A00002', 9, 0, 0, 'R'), (6, 22, 'A00002', 9, 0, 0, 'R')"));
    }
    // Days of March 2026; day 0 is the last day of February.
    static QDateTime dia(int d) { return QDateTime(QDate(2026, 3, 1).addDays(d - 1), QTime(10, 0)); }
};

// The period compares the order's date with both days included; an item with any
// write-off code, an order of another branch or not sent is left out; the product
// without a stock row in the branch shows 0; grouped by publisher name.
TEST_P(PendenciasTest, PorEditoraDetailedAndSummary)
{
    drv::ScopedUi ui;
    nvx::consignment::TFrmPendEd f;
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("Todas as Editoras"));
    drv::setText(f, QStringLiteral("EdtInicio"), QStringLiteral("01/03/2026"));
    drv::setText(f, QStringLiteral("EdtFim"), QStringLiteral("31/03/2026"));
    auto r = f.CriaRelatorio();
    // The report is dereferenced further down, so an empty result has to stop the test here.
    ASSERT_TRUE(r);
    // EDITORA DOIS comes first by name although its code is the higher one. The space ending the
    // rows of order 13 is the blank supplier name.
    EXPECT_EQ(linhas(f.Pend, {QStringLiteral("nome"), QStringLiteral("nbook"), QStringLiteral("qtde"), QStringLiteral("reserva"),
                              QStringLiteral("disp"), QStringLiteral("nped"), QStringLiteral("fornec")}),
              (QStringList{QStringLiteral("EDITORA DOIS A00002 2 0 0 13 "), QStringLiteral("EDITORA UM A00001 4 2 5 10 DIST"),
                           QStringLiteral("EDITORA UM A00003 6 0 0 13 ")}));
    // The publisher totals are 2 and 4 + 6 = 10, which add up to 12 for the report.
    const QString t = textoPdf(*r);
    expectInOrder(t, {QStringLiteral("Pendências de Compra por Editora"), QStringLiteral("01/03/2026 a 31/03/2026"),
                      QStringLiteral("#Livro ISBN Descrição Ped Res Disp Data Pedido Fornec"),
                      QStringLiteral("Editora: ED0002 - EDITORA DOIS"), QStringLiteral("A00002 222 BETA 2 0 0 31/03/2026 13"),
                      QStringLiteral("Total da Editora 2"), QStringLiteral("Editora: ED0001 - EDITORA UM"),
                      QStringLiteral("A00001 111 ALFA 4 2 5 01/03/2026 10 DIST"), QStringLiteral("Total da Editora 10"),
                      QStringLiteral("Total do Relatório: 12")});

    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("EDITORA UM"));
    // Index 1 selects the summary. The dates typed earlier still apply, and the two products of
    // ED0001 collapse into one row of 10.
    f.Tipo->setCurrentIndex(1);
    // Criteria are read when the report is created, so each change needs another call; the earlier
    // report keeps its old content.
    r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    EXPECT_EQ(linhas(f.Pend, {QStringLiteral("publisher"), QStringLiteral("nome"), QStringLiteral("qtde")}),
              QStringList{QStringLiteral("ED0001 EDITORA UM 10")});
    expectInOrder(textoPdf(*r), {QStringLiteral("Resumo de Pendências de Compra por Editora"),
                                 QStringLiteral("Código/Nome da Editora Qtde"), QStringLiteral("ED0001 EDITORA UM 10"),
                                 QStringLiteral("Total: 10")});

    // An unregistered code changes the label to a text about all suppliers, but it still filters:
    // nothing matches and no report is made.
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0009"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("Todos os fornecedores"));
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Não existem pedidos pendentes com estes critérios"));
    // Month 13 cannot be parsed. The unmatched publisher is still typed in, so getting the date
    // message last shows that a bad date is reported instead of an empty result.
    drv::setText(f, QStringLiteral("EdtFim"), QStringLiteral("31/13/2026"));
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Data inválida"));
}

// Only "R" quote items of the school's open quotes count, summed per product; the
// school is demanded first.
TEST_P(PendenciasTest, PorEscolaDemandsASchoolAndSumsReservedItems)
{
    drv::ScopedUi ui;
    nvx::consignment::TFrmPendEsc f;
    // Nothing has been typed yet, so the missing school must be reported before anything is
    // queried.
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Digite/Selecione uma escola"));
    drv::setText(f, QStringLiteral("EdtEscola"), QStringLiteral("ES0001"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEscola")), QStringLiteral("ESCOLA XIS"));
    auto r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    // The last three figures are the stock row of branch 001, or zeros without one. They appear
    // once per product and are not doubled by the two quote items merged into A00001.
    EXPECT_EQ(linhas(f.Pend, {QStringLiteral("nome"), QStringLiteral("nbook"), QStringLiteral("qtde"), QStringLiteral("qtsep"),
                              QStringLiteral("reserva"), QStringLiteral("disp"), QStringLiteral("qtped")}),
              (QStringList{QStringLiteral("EDITORA UM A00001 7 3 2 5 7"), QStringLiteral("EDITORA UM A00003 2 0 0 0 0")}));
    // The totals add pending and separated amounts on their own: 7 + 2 = 9 and 3 + 0 = 3.
    expectInOrder(textoPdf(*r), {QStringLiteral("Pendências de Compra"), QStringLiteral("ES0001 - ESCOLA XIS"),
                                 QStringLiteral("#Livro ISBN Descrição Qtde Sep Res Disp Ped"),
                                 QStringLiteral("Editora: ED0001 - EDITORA UM"), QStringLiteral("A00001 111 ALFA 7 3 2 5 7"),
                                 QStringLiteral("A00003 333 GAMA 2 0 0 0 0"), QStringLiteral("Total da Editora 9 3"),
                                 QStringLiteral("Total do Relatório: 9 3")});
    // The summary prints the separated amount before the pending one, the reverse of the detailed
    // layout, hence "3 9" where the detail has "9 3".
    f.Tipo->setCurrentIndex(1);
    r = f.CriaRelatorio();
    ASSERT_TRUE(r);
    expectInOrder(textoPdf(*r), {QStringLiteral("Resumo de Pendências de Compra por Escola"),
                                 QStringLiteral("Código/Nome da Editora Sep Qtde"), QStringLiteral("ED0001 EDITORA UM 3 9"),
                                 QStringLiteral("Total: 3 9")});
    // The publisher narrows the school's items further. The only ED0002 product in quote 20 has
    // code F, so nothing is left to report.
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0002"));
    EXPECT_FALSE(f.CriaRelatorio());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Não existem pedidos pendentes com estes critérios"));
}

} // namespace

// The macro makes the TEST_P cases above run; a new case in this fixture needs no registration of
// its own.
NVX_INSTANTIATE_DB_TEST(PendenciasTest);
