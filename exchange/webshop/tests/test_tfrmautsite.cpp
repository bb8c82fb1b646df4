// The site-order screen driven offscreen: the list by its criteria, a boleto
// confirmed with its fee, a card refused only when it is a card, a cancellation with
// the reason chosen in its dialog. Both engines.
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/tfrmautsite.h"
#include "exchange/webshop/tfrmcancsite.h"
#include "platform/db/dataset.h"
#include "platform/testing/scriptedui.h"
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;

namespace {

// Works the order list and its card by calling the screen's handlers, then checks the message
// shown, the rows written and which orders remain in the list. SetUp seeds four orders in status
// 1, of which only the first two belong to the list's default branch and period. Order 1 is paid
// by card and order 2 by boleto, so a test chooses the payment rule by choosing the order.
// seleciona has to come before a handler that acts on the current row, because pedidos moves the
// cursor while it reads.
class TFrmAutSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vNCaixa = QStringLiteral("03");
        // The only payment form here with ctarec set. Its order gets the boleto label and fee,
        // while VI follows the card rules.
        exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, conta) values ('BS', 'Boleto Site', ?, '1.02')"),
             {true});
        exec(QStringLiteral("insert into fpg (codigo, nome, conta) values ('VI', 'Visa', '1.03')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001', 'C', 'ANA SOUZA')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300002', 'C', 'BRUNO LIMA')"));
        // The boleto fee: order 2, worth 50, is expected to be posted as 52.
        exec(QStringLiteral("insert into empresa (filial, vlbolsite) values ('001', 2)"));
        exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, disc, moeda, di) "
                            "values ('000001', 'LIVRO', 40, 50, 0, 'R$', 'N')"));
        const QDateTime hoje(Bib::DataHoraServidor().date(), QTime(9, 0));
        // All four share status 1 and one item, so only the branch and the date can keep orders 3
        // and 4 out of the list.
        pedido(1, 777, "300001", "VI", 80, hoje);
        pedido(2, 888, "300002", "BS", 50, hoje);
        pedido(3, 999, "300001", "VI", 30, hoje, "002");       // another branch
        pedido(4, 555, "300001", "VI", 30, hoje.addDays(-40)); // before the period
    }
    // Writes an order waiting for authorisation, with one open item, since the cancellation test
    // also checks the item's row.
    void pedido(int nped, int nsite, const char* cli, const char* fpg, double vlped, const QDateTime& dt,
                const char* filial = "001")
    {
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, hora, vlped, fpg, nsite, stsite, "
                            "vendedor, parc) values (?, 'O', ?, ?, ?, '09:00', ?, ?, ?, 1, 'SITE', 1)"),
             {nped, QString::fromLatin1(filial), QString::fromLatin1(cli), dt, vlped, QString::fromLatin1(fpg), nsite});
        exec(QStringLiteral("insert into orc (nped, nbook, di, qtde, qtbaixa, env) values (?, '000001', 'N', 1, 0, ?)"),
             {nped, false});
    }
    // Returns the orders in the list's own sequence and leaves the cursor past the last row.
    std::vector<int> pedidos(TFrmAutSite& f)
    {
        std::vector<int> r;
        db::DataSet* t = f.Tabela();
        // A list that is not open counts as empty, and its rows must not be walked.
        if (!t->active())
            return r;
        for (t->first(); !t->eof(); t->next())
            r.push_back(t->fieldByName(QStringLiteral("NPED")).asInteger());
        return r;
    }
    // The assertion ends only this helper, so a missing order is reported but the test goes on.
    void seleciona(TFrmAutSite& f, int nped) { ASSERT_TRUE(f.Tabela()->locate(QStringLiteral("NPED"), nped)); }
};

TEST_P(TFrmAutSiteTest, TheListTakesTheFirstCriterionGiven)
{
    nvx::testing::ScopedUi ui;
    TFrmAutSite f;
    f.show();
    // No filter has been pressed: showing the screen already loads the list.
    EXPECT_EQ(pedidos(f), (std::vector<int>{1, 2}));
    f.EdtSite->setText(QStringLiteral("888"));
    f.BtnFiltrarClick();
    EXPECT_EQ(pedidos(f), (std::vector<int>{2}));
    // Cleared before the name is tried, because the first criterion filled in is the one that
    // counts.
    f.EdtSite->clear();
    // The apostrophe has to be taken as part of the name: the search runs without an error and
    // finds nobody, although BRUNO LIMA has an order.
    f.EdtNome->setText(QStringLiteral("bruno'"));
    f.BtnFiltrarClick();
    EXPECT_TRUE(pedidos(f).empty());
    // Lower case finds ANA SOUZA. She has three orders, but the branch and the period still apply,
    // so only order 1 appears.
    f.EdtNome->setText(QStringLiteral("ana"));
    f.BtnFiltrarClick();
    EXPECT_EQ(pedidos(f), (std::vector<int>{1}));
    f.EdtNome->clear();
    f.DBFPG->setText(QStringLiteral("BS"));
    EXPECT_EQ(f.LblFPG->text(), QStringLiteral("Boleto Site"));
    f.BtnFiltrarClick();
    EXPECT_EQ(pedidos(f), (std::vector<int>{2}));
    f.BtnLimparClick();
    // A well-formed date that does not exist in the calendar; it has to be refused, not rolled
    // over into March.
    f.dtInicio->setText(QStringLiteral("31/02/2026"));
    f.BtnFiltrarClick();
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Data inválida"));
}

TEST_P(TFrmAutSiteTest, ABoletoIsConfirmedWithItsFeeOnce)
{
    nvx::testing::ScopedUi ui;
    TFrmAutSite f;
    f.show();
    seleciona(f, 2);
    f.GrdManutencaoDblClick();
    EXPECT_TRUE(f.NaFicha());
    EXPECT_EQ(f.LblAutoriza->text(), QStringLiteral("Nr Boleto:"));
    // The fee from empresa is added to the order's value: 50 + 2 = 52.
    EXPECT_EQ(f.LblBoleto->text(), QStringLiteral("+  Vl Boleto: 2,00  =  Total: 52,00"));
    f.DBAutoriza->setText(QStringLiteral("B123"));
    f.Confirmar();
    EXPECT_FALSE(f.NaFicha());
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=2")), 3);
    // The posted amount includes the fee, so it is 52 although the order itself is worth 50.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlpgto) from movfin")).toDouble(), 52);
    // Once confirmed, the order leaves the list of those still waiting.
    EXPECT_EQ(pedidos(f), (std::vector<int>{1}));

    // A card: its label, and the card number of the document cut.
    exec(QStringLiteral("update ctrped set ndocto='4111111111111111' where nped=1"));
    seleciona(f, 1);
    f.GrdManutencaoDblClick();
    EXPECT_EQ(f.LblAutoriza->text(), QStringLiteral("Nr Autorização:"));
    // isHidden reads the label's own state, so the check does not depend on whether its parents
    // are visible.
    EXPECT_TRUE(f.LblBoleto->isHidden());
    // Another workstation authorised it meanwhile: nothing is posted.
    exec(QStringLiteral("update ctrped set stsite=2, autoriza='OUTRA' where nped=1"));
    // The order changed after the card was opened, so the confirmation has to look at the current
    // row and not at what the screen loaded.
    f.DBAutoriza->setText(QStringLiteral("A1"));
    f.Confirmar();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Pedido já autorizado. Verifique"));
    EXPECT_EQ(scalar(QStringLiteral("select autoriza from ctrped where nped=1")).toString().trimmed(),
              QStringLiteral("OUTRA"));
    // Still only the boleto's 52; the card's 80 was not added.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(vlpgto) from movfin")).toDouble(), 52);
}

TEST_P(TFrmAutSiteTest, RefusalIsForCardsAndCancellationTakesTheReason)
{
    nvx::testing::ScopedUi ui;
    TFrmAutSite f;
    f.show();
    // Order 2 is paid by boleto, so the refusal has to stop before asking anything; no answer is
    // queued.
    seleciona(f, 2);
    f.BtnCancelar2Click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Esta operação deve ser utilizada somente com cartões."));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=2")), 1);

    seleciona(f, 1);
    ui.answer(nvx::ui::Button::Yes);
    f.BtnCancelar2Click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Confirma a NÃO autorização do cartão?"));
    // Refusing the card gives status 4, whereas the cancellation further down gives 5.
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=4 and nped=1")), 1);
    EXPECT_EQ(pedidos(f), (std::vector<int>{2}));

    seleciona(f, 2);
    // The dialog opens on the first reason and the handler picks the second. Returning mrOk is
    // what accepts the choice.
    ui.onModal([](QDialog& d) {
        auto& c = dynamic_cast<TFrmCancSite&>(d);
        EXPECT_EQ(c.windowTitle(), QStringLiteral("Cancelamento de Pedido"));
        EXPECT_EQ(c.itemIndex(), 0);
        c.setItemIndex(1);
        return int(nvx::ui::mrOk);
    });
    // The handler has to be queued by now, as this call opens the reason dialog before it cancels.
    f.Excluir();
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=2")), 5);
    EXPECT_EQ(scalar(QStringLiteral("select env from ctrped where nped=2")).toString(), QStringLiteral("C"));
    // The cancellation reaches the item too, not just the order's header.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where nped=2 and baixa='C'")), 1);
    EXPECT_TRUE(pedidos(f).empty());
}

NVX_INSTANTIATE_DB_TEST(TFrmAutSiteTest);

} // namespace
