// The commission summary screens driven offscreen on both engines: their dates and
// messages, and the report previewed, exported to PDF and read back.
#include "cash/comissoes/tfrmccomiss.h"
#include "cash/comissoes/tfrmcdcomis.h"
#include "cash/comissoes/tfrmcomvendcred.h"
#include "cash/comissoes/tfrmvendvcred.h"
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmpreview.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using nvx::u8;
namespace drv = nvx::testing;
using nvx::report::testing::expectInOrder;
using nvx::report::testing::pdfPages;
using nvx::report::testing::simplified;

namespace {

// Seeds one small set of January 2026 sales and checks the figures each commission screen prints
// from it. SetUp writes two salespeople, a user holding the report right, three orders and one
// settled instalment; every expected total below is worked out from those rows. A test builds a
// screen, fills in its period and presses BtnVis, which ends either in a message read from ui_ or
// in a preview handled by visualiza. Messages pile up in ui_ across clicks, so a test clears them
// before it compares the whole list a second time.
class TelasComissaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Qt needs an application object before the first widget is constructed, and the tests
        // build their screens right after SetUp.
        drv::ensureApplication();
        // V2 has an empty name on purpose: the reports must still identify that salesperson, and
        // the expected lines show the code in its place.
        exec(u8("insert into vendedor (codigo, nome, comissao) values ('V1', 'Vera', 5), ('V2', '', 10)"));
        exec(u8("insert into us (nome, filial, avcomiss) values ('MARIA', '001', ?)"), {true});
        // The US dataset is closed and opened again so that it reads the row just inserted; the
        // screens' permission check depends on avcomiss.
        core::DM->US.close();
        core::DM->US.open();
        exec(u8("insert into cliforn (codigo, tipo, nome) values ('000001', 'C', 'Livraria Sol')"));
        // Both dates are 10 January at 09:00, so a period of 01/01 to 31/01 takes the order in.
        // The values are bound in the order of the column list.
        const auto ctr = [this](int nped, const char* op, const char* vend, double perc, double valor) {
            exec(u8("insert into ctr (nped, op, vendedor, comissao, vlped, dtped, dt_docto, cliforn, tipo) "
                    "values (?,?,?,?,?,?,?,'000001','C')"),
                 {nped, QString::fromLatin1(op), QString::fromLatin1(vend), perc, valor,
                  QDateTime(QDate(2026, 1, 10), QTime(9, 0)), QDateTime(QDate(2026, 1, 10), QTime(9, 0))});
        };
        // A sale of 1000 (op 2) and a return of 200 (op 4) at 5% for V1, then a store-credit sale
        // of 300 (op N) at 10% for V2. Net commissions are 50 - 10 = 40 for V1 and 30 for V2.
        ctr(1, "2", "V1", 5, 1000);
        ctr(2, "4", "V1", 5, 200);
        ctr(3, "N", "V2", 10, 300);
        // The one received amount. It names no salesperson itself, so V2 can be found only through
        // order 3. Due date and settlement date are both 12 January, which makes it a payment on
        // time.
        exec(u8("insert into movfin (filial, fpg, dtlcto, dtpgto, dtbaixa, cliforn, tipo, dc, nped, vlpgto, comissao, baixa) "
                "values ('001', 'BR', ?, ?, ?, '000001', 'C', 'C', 3, 300, 10, 'S')"),
             {QDate(2026, 1, 10), QDate(2026, 1, 12), QDate(2026, 1, 12)});
    }

    // Clicks "&Visualizar" and reads back the previewed report as PDF text.
    QString visualiza(QWidget& f)
    {
        QString texto;
        // The handler must be in place before the click below, because the preview is modal and
        // the click does not return until it closes. The reference cast throws if another kind of
        // dialog opens. If none opens, texto stays empty and the caller's expected lines are not
        // found.
        ui_.onModal([&](QDialog& d) {
            auto& v = dynamic_cast<core::TFrmPreview&>(d);
            const QString pdf = dir_.filePath(QStringLiteral("r.pdf"));
            // The file name is queued before the export button is pressed, since the export asks
            // for it during the click. Repeated calls reuse r.pdf, so the text is read here,
            // before a later preview overwrites it.
            ui_.answerFile(pdf);
            drv::click(v, QStringLiteral("pdf"));
            texto = simplified(pdfPages(pdf).join(QString()));
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnVis"));
        return texto;
    }

    drv::ScopedUi ui_;
    QTemporaryDir dir_;
};

TEST_P(TelasComissaoTest, SummaryRefusesBadDatesAndEmptyPeriodsThenPrintsEachBase)
{
    cash::comissoes::TFrmCComiss f;
    f.show();
    // The boxes open on the server's date with a two-digit year; the tests then type four-digit
    // years, which the screens accept too.
    EXPECT_EQ(f.EdtInicio->text(), cash::comissoes::DataServidor().toString(QStringLiteral("dd/MM/yy")));
    EXPECT_EQ(f.EdtFim->text(), f.EdtInicio->text());
    struct Caso {
        const char *inicio, *fim, *mensagem;
    };
    // A blank start and an unreadable end are date errors. A reversed range is not: 31/01 to 01/01
    // passes the date check and simply finds no sales, like the empty month of March.
    const Caso casos[] = {
        {"", "31/01/2026", "Data inválida"},
        {"01/01/2026", "3x/01/2026", "Data inválida"},
        {"01/03/2026", "31/03/2026", "Não existem vendas neste período"},
        {"31/01/2026", "01/01/2026", "Não existem vendas neste período"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        f.EdtInicio->setText(QString::fromLatin1(c.inicio));
        f.EdtFim->setText(QString::fromLatin1(c.fim));
        // Without this, the message of the previous case would still be in the list and the
        // comparison with a single text would fail.
        ui_.clearMessages();
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_EQ(ui_.texts(), QStringList{u8(c.mensagem)});
    }

    f.EdtInicio->setText(QStringLiteral("01/01/2026"));
    f.EdtFim->setText(QStringLiteral("31/01/2026"));
    // Index 1 reports by invoicing, so all three orders count. Vera gets 1000 - 200 = 800 and 40;
    // the total line shows gross 1300, returns 200, net 1100 and commission 40 + 30 = 70.
    f.RGTipo->setCurrentIndex(1);
    expectInOrder(visualiza(f), {u8("Comissão de Vendas: 01/01/2026 a 31/01/2026"), u8("Relatório por Faturamento"),
                                 u8("# Vendedor Vendas Comissão"), QStringLiteral("1 Vera 800,00 40,00"),
                                 QStringLiteral("2 V2 300,00 30,00"),
                                 u8("Total do período: 1.300,00 Devolução: 200,00 1.100,00 70,00")});
    f.RGTipo->setCurrentIndex(0);
    expectInOrder(visualiza(f), {u8("Relatório por Recebimento"), QStringLiteral("1 V2 300,00 30,00")});
}

TEST_P(TelasComissaoTest, StoreCreditSummaryOpensOnTheLastThirtyDays)
{
    cash::comissoes::TFrmResComCred f;
    f.show();
    const QDate hoje = cash::comissoes::DataServidor();
    // Start is counted back from the server's date, not the workstation's: on 31 March the screen
    // would open on 1 March.
    EXPECT_EQ(f.EdtInicio->text(), hoje.addDays(-30).toString(QStringLiteral("dd/MM/yy")));
    EXPECT_EQ(f.EdtFim->text(), hoje.toString(QStringLiteral("dd/MM/yy")));
    f.EdtInicio->setText(QStringLiteral("01/01/2026"));
    f.EdtFim->setText(QStringLiteral("31/01/2026"));
    // The instalment by its salesperson's code (no name), returns not subtracted.
    expectInOrder(visualiza(f), {u8("# Vendedor Vendas Comissão"),
                                 QStringLiteral("1 V2 300,00 30,00"), QStringLiteral("300,00 30,00")});
}

// Picks salesperson `codigo` in the screen's box, as a click on the list does.
void escolhe(cash::comissoes::TelaComissao& f, const char* codigo)
{
    // findText gives -1 for a code that is not in the list, which leaves the box with no
    // selection. The change handler is then called directly so that what depends on the choice,
    // such as LblVend, is brought up to date.
    f.EdtVend->setCurrentIndex(f.EdtVend->findText(QString::fromLatin1(codigo)));
    f.EdtVendChange();
}

TEST_P(TelasComissaoTest, DetailAsksForTheSalespersonThenPrintsSignedLines)
{
    cash::comissoes::TFrmCDComis f;
    f.show();
    f.EdtInicio->setText(QStringLiteral("01/01/2026"));
    f.EdtFim->setText(QStringLiteral("31/01/2026"));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Selecione o vendedor antes de continuar")});
    escolhe(f, "V1");
    EXPECT_EQ(f.LblVend->text(), QStringLiteral("Vera"));
    ui_.clearMessages();
    drv::click(f, QStringLiteral("BtnVis")); // nothing received by Vera
    EXPECT_EQ(ui_.texts(), QStringList{u8("Não existem comissões com estes critérios")});
    // Vera has orders but no receipts, so the same period that was empty a moment ago now prints.
    // The return carries its sign into both columns: 1000 - 200 = 800 and 50 - 10 = 40.
    f.RGTipo->setCurrentIndex(1);
    expectInOrder(visualiza(f), {u8("Comissão de Vendas: Vera - 01/01/2026 a 31/01/2026"), u8("Relatório por Faturamento"),
                                 u8("Pedido Operação Cliente Valor Dt Baixa % Comissão"),
                                 QStringLiteral("1 Venda Livraria Sol 1.000,00 10/01/2026 5,00 50,00"),
                                 QStringLiteral("2 Dev Venda Livraria Sol -200,00 10/01/2026 5,00 -10,00"),
                                 u8("Total do período: 800,00 40,00")});
    // Once the preview has closed the screen must hold no rows, so nothing carries over into the
    // next run.
    EXPECT_TRUE(f.Vendas.isEmpty());
    // Without the right of the report, nothing is computed.
    exec(u8("update us set avcomiss=?"), {false});
    // The changed right takes effect for the screen after US is read again; the form itself stays
    // open with its valid period and salesperson, leaving the permission as the reason for the
    // refusal.
    core::DM->US.close();
    core::DM->US.open();
    ui_.clearMessages();
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Usuário sem permissão para esta rotina.")});
}

TEST_P(TelasComissaoTest, StatementPrintsItsRowsAndSummaryTheSameEachTime)
{
    cash::comissoes::TFrmComVendCred f;
    f.show();
    f.EdtInicio->setText(QStringLiteral("01/01/2026"));
    f.EdtFim->setText(QStringLiteral("31/01/2026"));
    escolhe(f, "V1");
    // V1 has orders in the period but no instalment, and this statement is built on instalments.
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Não há movimentação com estas informações. ")});
    escolhe(f, "V2");
    const QString primeira = visualiza(f);
    // Settled on its due date, the instalment falls wholly under Pg Normal at 100%, and the early,
    // late and previously paid lines stay at zero.
    expectInOrder(primeira, {u8("Comissão: V2 - - 01/01/2026 a 31/01/2026"),
                             QStringLiteral("Pedido Parc Dt Ped Cliente Fone Dt Baixa Dt Vencto Valor Com"),
                             QStringLiteral("3 10/01/2026 Livraria Sol 12/01/2026 12/01/2026 300,00 30,00"),
                             QStringLiteral("A Receber: 300,00 30,00 100,00%"), QStringLiteral("Pago Ant.: 0,00 0,00 0,00%"),
                             QStringLiteral("Pg Normal: 300,00 30,00 100,00%"), QStringLiteral("Atraso : 0,00 0,00 0,00%"),
                             QStringLiteral("Rec Antecipado: 0,00 0,00"), QStringLiteral("Rec. Atrasados: 0,00 0,00"),
                             QStringLiteral("Total: 300,00 30,00")});
    // Printed again, the same figures (past the heading's time).
    const QString segunda = visualiza(f);
    // Totals kept from the first run would show up here, 300,00 becoming 600,00.
    EXPECT_EQ(segunda.mid(segunda.indexOf(QStringLiteral("Pedido"))), primeira.mid(primeira.indexOf(QStringLiteral("Pedido"))));
}

TEST_P(TelasComissaoTest, SalesReportsListByMonthAndSummariseEveryone)
{
    // Item quantities for the two reports that count books: 5 sold and 2 returned for V1, 1 sold
    // for V2.
    exec(u8("insert into movcli (nped, qtde) values (1, 5), (2, 2), (3, 1)"));
    cash::comissoes::TFrmVendVCred f;
    f.show();
    f.EdtInicio->setText(QStringLiteral("01/01/2026"));
    f.EdtFim->setText(QStringLiteral("31/01/2026"));
    drv::click(f, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Selecione o vendedor antes de continuar")});
    escolhe(f, "V1");
    expectInOrder(visualiza(f), {u8("Relatório de vendas analítico"), u8("Período de 01/01/2026 até 31/01/2026"),
                                 QStringLiteral("V1-Vera"), u8("Nº Pedido Data Docto Cliente Valor Comissão"),
                                 QStringLiteral("1 10/01/2026 Livraria Sol 1.000,00 50,00"),
                                 QStringLiteral("2 10/01/2026 Livraria Sol -200,00 -10,00"),
                                 QStringLiteral("Qtde de pedidos : 2 Total 800,00 40,00")});
    // The monthly form keeps the sale and the return on separate lines of the same month.
    // Quantities add up, 5 + 2 = 7, while values are signed, 1000 - 200 = 800.
    f.RGTipoRel->setCurrentIndex(1);
    expectInOrder(visualiza(f), {u8("Relatório de vendas sintético"), u8("Mês/Ano Qtde de Pedidos Qtde Itens Valor Comissão"),
                                 QStringLiteral("01/2026 1 5 1.000,00 50,00"), QStringLiteral("01/2026 1 2 -200,00 -10,00"),
                                 QStringLiteral("Total 2 7 800,00 40,00")});

    cash::comissoes::TFrmResVendaCred t;
    t.show();
    t.EdtInicio->setText(QStringLiteral("01/02/2026"));
    t.EdtFim->setText(QStringLiteral("28/02/2026"));
    ui_.clearMessages();
    drv::click(t, QStringLiteral("BtnVis"));
    EXPECT_EQ(ui_.texts(), QStringList{u8("Não há registros com estas informações.")});
    t.EdtInicio->setText(QStringLiteral("01/01/2026"));
    t.EdtFim->setText(QStringLiteral("31/01/2026"));
    // Here returned books are subtracted, unlike the monthly report: V1 has 2 orders but 5 - 2 = 3
    // items. With V2's single book the total is 3 orders, 4 items and 1100 in value.
    expectInOrder(visualiza(t), {u8("Resumo de Vendas por Vendedor"), QStringLiteral("V1 - Vera 2 3 800,00 40,00"),
                                 QStringLiteral("V2 - 1 1 300,00 30,00"), QStringLiteral("Total 3 4 1.100,00 70,00")});
}

} // namespace

// The TEST_P bodies above are only patterns; this instantiation supplies the engine parameter and
// makes them run.
NVX_INSTANTIATE_DB_TEST(TelasComissaoTest);
