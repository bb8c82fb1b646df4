// The payment steps of a web-shop order: authorised or confirmed once, card refused,
// cancelled for either reason, and nothing kept of a step that fails. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/webshop/statussite.h"
#include "exchange/webshop/tests/postossite.h"
#include "platform/db/connection.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/pagamentosite.h"
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::webshop;
using nvx::core::DM;

namespace {

// Each test writes its own orders with pedido() and checks the tables after the step. pago() and
// reserva() add up whole tables, so their figures hold for one order at a time.
class StatusSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // This value lives in the shared principal() object and not in the database, so the
        // inserts below cannot supply it.
        core::principal().vNCaixa = QStringLiteral("03");
        // The tests use BS as the boleto and VI as the card. Only BS is given ctarec.
        exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, conta) values ('BS', 'Boleto Site', ?, '1.02')"),
             {true});
        exec(QStringLiteral("insert into fpg (codigo, nome, conta) values ('VI', 'Visa', '1.03')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001', 'C', 'ANA SOUZA')"));
        // The 2 is the boleto fee: an order of 50 paid by BS is booked as 52, while a card order
        // of 80 stays at 80.
        exec(QStringLiteral("insert into empresa (filial, vlbolsite) values ('001', 2)"));
        exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, disc, moeda, di) "
                            "values ('000001', 'LIVRO', 40, 50, 0, 'R$', 'N')"));
    }
    // A new order has status 1 and one item of two copies with nothing reserved. Leaving env out
    // stores null, the state in which the order may still be refused or cancelled.
    void pedido(int nped, int nsite, const QString& fpg, double vlped, const QString& ndocto = QString(),
                const QVariant& env = QVariant())
    {
        // vlped is stored as given and not worked out from the item, whose two copies at 50 would
        // make 100. The payments expected in the tests follow vlped.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, hora, vlped, fpg, nsite, stsite, "
                            "vendedor, ndocto, parc, env) values (?, 'O', '001', '300001', ?, '10:15', ?, ?, ?, 1, "
                            "'SITE', ?, 1, ?)"),
             {nped, QDateTime(QDate(2026, 3, 2), QTime(10, 15)), vlped, fpg, nsite, ndocto, env});
        // This env is a flag of the item, bound as a boolean; the env of ctrped is a letter.
        exec(QStringLiteral("insert into orc (nped, nbook, di, qtde, qtbaixa, env) values (?, '000001', 'N', 2, 0, ?)"),
             {nped, false});
    }
    // A null reads as an empty string and trailing blanks are dropped, so one expected text fits a
    // null, an empty and a padded column.
    QString texto(const QString& sql, const QVariantList& p = {}) { return scalar(sql, p).toString().trimmed(); }
    // The coalesce gives 0 when no payment was written. There is no filter by order.
    double pago() { return scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin")).toDouble(); }
    // Reads 0 while the book has no stock row, which is how each test begins.
    int reserva()
    {
        return conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque where nbook='000001'"));
    }
};

TEST_P(StatusSiteTest, ACardNumberIsCutToItsLastFourDigitsOnly)
{
    // Runs of 13, 16 and 19 digits are cut to the last four, and the text around them stays:
    // "12/29" is too short to be taken for a card number.
    EXPECT_EQ(MascaraCartao(QStringLiteral("4111111111111111")), QStringLiteral("1111"));
    EXPECT_EQ(MascaraCartao(QStringLiteral("4111111111119")), QStringLiteral("1119"));
    EXPECT_EQ(MascaraCartao(QStringLiteral("VISA 4111111111111111234 12/29")), QStringLiteral("VISA 1234 12/29"));
    // 12 and 20 digits fall just outside the lengths that are cut, so they come back whole.
    EXPECT_EQ(MascaraCartao(QStringLiteral("411111111111")), QStringLiteral("411111111111"));
    EXPECT_EQ(MascaraCartao(QStringLiteral("41111111111111111111")), QStringLiteral("41111111111111111111"));
    // Blanks at the ends go even when there is no number to cut.
    EXPECT_EQ(MascaraCartao(QStringLiteral("  AB-12  ")), QStringLiteral("AB-12"));
}

TEST_P(StatusSiteTest, ACardOrderIsAuthorisedOnceWithItsRowsTogether)
{
    nvx::testing::ScopedUi ui;
    pedido(1, 777, QStringLiteral("VI"), 80, QStringLiteral("4111111111111111"));
    // One call changes the order, its item, the stock, the log and the payments; the checks below
    // look at each in turn.
    EXPECT_EQ(ConfirmaRecebimentoSite(DM->connection(), 1, QStringLiteral("AUT99"), QDate(2026, 3, 4)),
              ResultadoSite::Feito);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::CartaoAutorizado);
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=1")), QStringLiteral("1111"));
    // Once env is P, the order can no longer be refused or cancelled, as the case table further
    // down shows.
    EXPECT_EQ(texto(QStringLiteral("select env from ctrped where nped=1")), QStringLiteral("P"));
    EXPECT_EQ(texto(QStringLiteral("select autoriza from ctrped where nped=1")), QStringLiteral("AUT99"));
    EXPECT_EQ(texto(QStringLiteral("select usautoriza from ctrped where nped=1")), core::principal().vUsuario);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where nped=1 and baixa='R'")), 1);
    // Equal to the item's quantity of 2, so a second reservation would show as 4.
    EXPECT_EQ(reserva(), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=2 and nsite=777 and nped=1 "
                                   "and vendedor='SITE'")),
              1);
    // No boleto fee is added for a card: 80, not 82.
    EXPECT_DOUBLE_EQ(pago(), 80);

    // A second confirmation, and the bank return for the same order, write nothing.
    const int movfin = conta(QStringLiteral("select count(*) from movfin"));
    // A different code is passed so that an overwritten autoriza would be noticed.
    EXPECT_EQ(ConfirmaRecebimentoSite(DM->connection(), 1, QStringLiteral("OUTRO"), QDate(2026, 3, 4)),
              ResultadoSite::JaAutorizado);
    EXPECT_EQ(texto(QStringLiteral("select autoriza from ctrped where nped=1")), QStringLiteral("AUT99"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin")), movfin);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite")), 1);
    EXPECT_EQ(reserva(), 2);
}

TEST_P(StatusSiteTest, ABoletoIsConfirmedWithTheFeeAndTheBankReturnThenRefused)
{
    nvx::testing::ScopedUi ui;
    pedido(1, 12345, QStringLiteral("BS"), 50);
    // The order is given by its nped, 1. The text is what would be stored as the authorisation,
    // here the site number padded with zeros.
    EXPECT_EQ(ConfirmaRecebimentoSite(DM->connection(), 1, QStringLiteral("00012345"), QDate(2026, 3, 4)),
              ResultadoSite::Feito);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::PagamentoRecebido);
    // 50 of the order plus the fee of 2.
    EXPECT_DOUBLE_EQ(pago(), 52);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from caixa where dc='D'")).toDouble(), 52);
    // The bank return finds the order by the site number inside its text: 123, then 00012345, then
    // X. It must see the confirmation made on the screen, although it comes through another
    // function.
    EXPECT_EQ(sales::ConfirmaPagamentoSite(QStringLiteral("12300012345X"), QDate(2026, 3, 5), QDate(2026, 3, 6),
                                           Currency::fromDouble(52), Currency::fromDouble(52)),
              sales::SiteJaAutorizado);
    EXPECT_DOUBLE_EQ(pago(), 52);
    EXPECT_EQ(reserva(), 2);
}

TEST_P(StatusSiteTest, AfterTheBankReturnTheScreenConfirmsNothing)
{
    nvx::testing::ScopedUi ui;
    pedido(1, 12345, QStringLiteral("BS"), 50);
    // On success this function returns the site number itself, so 12345 means done; a refusal
    // comes back as SiteJaAutorizado.
    EXPECT_EQ(sales::ConfirmaPagamentoSite(QStringLiteral("12300012345X"), QDate(2026, 3, 5), QDate(2026, 3, 6),
                                           Currency::fromDouble(52), Currency::fromDouble(52)),
              12345);
    // The reverse of the previous test: the screen must respect what the bank return wrote. A
    // second booking would show as 104 paid and 4 reserved.
    EXPECT_EQ(ConfirmaRecebimentoSite(DM->connection(), 1, QStringLiteral("X"), QDate(2026, 3, 4)),
              ResultadoSite::JaAutorizado);
    EXPECT_DOUBLE_EQ(pago(), 52);
    EXPECT_EQ(reserva(), 2);
}

TEST_P(StatusSiteTest, AConfirmationThatFailsLeavesNothing)
{
    pedido(1, 777, QStringLiteral("VI"), 80, QStringLiteral("4111111111111111"));
    // Without movfin the payment cannot be written, so the confirmation breaks partway.
    exec(QStringLiteral("drop table movfin"));
    // A text that is not empty means the error reached the caller and was not swallowed.
    EXPECT_FALSE(erroDe([&] {
                     ConfirmaRecebimentoSite(DM->connection(), 1, QStringLiteral("AUT"), QDate(2026, 3, 4));
                 }).isEmpty());
    // Everything must read as pedido() left it, down to the uncut card number, so the steps have
    // to share one transaction.
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), 1);
    EXPECT_EQ(texto(QStringLiteral("select ndocto from ctrped where nped=1")), QStringLiteral("4111111111111111"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(reserva(), 0);
}

TEST_P(StatusSiteTest, CardRefusalAndCancellationByTheStateOfTheOrder)
{
    // One row is a step on a fresh order with the result, status, estorno and item baixa expected
    // after it.
    struct Caso {
        const char* nome;
        const char* fpg;
        QVariant env;
        int passo; // 0 card refused, 1 cancelled by the customer, 2 cancelled for lack of payment
        ResultadoSite resultado;
        int status;
        int estorno;
        const char* baixa;
    };
    // The rows with env P, and the card step on a boleto, are refused and keep the starting status
    // 1. The accepted ones end in 4 for a refused card, 10 for the customer's request and 5 for
    // lack of payment.
    const Caso casos[] = {
        {"card refused", "VI", QVariant(), 0, ResultadoSite::Feito, 4, 0, ""},
        {"boleto refused", "BS", QVariant(), 0, ResultadoSite::SomenteCartao, 1, 0, ""},
        {"refused with ENV", "VI", QStringLiteral("P"), 0, ResultadoSite::ComStatus, 1, 0, ""},
        {"customer's request", "BS", QVariant(), 1, ResultadoSite::Feito, 10, 1, "C"},
        {"lack of payment", "VI", QVariant(), 2, ResultadoSite::Feito, 5, 0, "C"},
        {"cancel with ENV", "VI", QStringLiteral("P"), 1, ResultadoSite::ComStatus, 1, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The queries below read ctrped and orc without a filter, so the order of the previous
        // case has to go first.
        for (const char* t : {"ctrped", "orc", "logsite"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        pedido(1, 555, QString::fromLatin1(c.fpg), 30, QString(), c.env);
        // pedido() does not fill estorno; starting at 0 makes a 1 the work of the step under test.
        exec(QStringLiteral("update ctrped set estorno=0"));
        const ResultadoSite r = c.passo == 0 ? NaoAutorizaCartao(DM->connection(), 1)
                                             : CancelaPedidoSite(DM->connection(), 1,
                                                                 c.passo == 1 ? CanceladoPedidoCliente
                                                                              : CanceladoFaltaPagto);
        EXPECT_EQ(r, c.resultado);
        EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped")), c.status);
        EXPECT_EQ(conta(QStringLiteral("select estorno from ctrped")), c.estorno);
        EXPECT_EQ(texto(QStringLiteral("select baixa from orc")), QString::fromLatin1(c.baixa));
        // A step that was done logs its new status once. For a refused one c.status is still 1,
        // and no log row may exist for it.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=? and nsite=555"), {c.status}),
                  r == ResultadoSite::Feito ? 1 : 0);
        // Cancelling also marks the order's env with C; the card refusal is left out of this
        // check.
        if (c.passo > 0 && r == ResultadoSite::Feito) {
            EXPECT_EQ(texto(QStringLiteral("select env from ctrped")), QStringLiteral("C"));
        }
    }
}

TEST_P(StatusSiteTest, MudaStatusSiteWritesStatusAndLogTogether)
{
    pedido(1, 555, QStringLiteral("VI"), 30);
    EXPECT_TRUE(MudaStatusSite(DM->connection(), 1, StatusSite::Despachado));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped")), StatusSite::Despachado);
    // 198 is the number behind Despachado. The log row must carry both the site number and the
    // nped.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=198 and nsite=555 and nped=1")), 1);
    // There is no order 2: the call answers false, and the log keeps its single row.
    EXPECT_FALSE(MudaStatusSite(DM->connection(), 2, StatusSite::Despachado));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite")), 1);
    // This one is asked by site number, 555, and not by the nped.
    EXPECT_TRUE(PedNAutorizado(DM->connection(), 555) == false);
}

// Two workstations, each a process of its own, confirming one boleto order at once:
// two clerks on the screen, and a clerk racing the bank return. The order is held
// until both wait on it, then let go: one confirms, the other is refused, and the
// order has one set of payment rows, one reservation and one log row.
TEST_P(StatusSiteTest, TwoWorkstationsConfirmingOneOrderConfirmItOnce)
{
    NVX_SO_COM_DOIS_POSTOS_SITE();
    // Each text is the command for one process: "confirma" takes the nped and a code, "banco" the
    // bank's text and the amount. Both lead to the same order, 1 with site number 12345.
    struct Caso {
        const char* nome;
        const char* pedidos[2];
    };
    const Caso casos[] = {
        {"two clerks", {"confirma 1 00012345", "confirma 1 00012399"}},
        {"clerk and bank return", {"confirma 1 00012345", "banco 12300012345X 52"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Payments and stock are emptied too, since pago() and reserva() sum whole tables;
        // otherwise the second case would find 104 and 4.
        for (const char* t : {"ctrped", "orc", "logsite", "movfin", "caixa", "estoque"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        pedido(1, 12345, QStringLiteral("BS"), 50);
        const QStringList saidas = nvx::testing::DoisPostosSite(
            tempDb(), 1, {QString::fromLatin1(c.pedidos[0]), QString::fromLatin1(c.pedidos[1])});
        // Either process may win, and each reports success in its own words: "feito" from the
        // screen, "banco 12345" from the bank return. Both are counted, and the sum must be 1.
        const int feitos = int(saidas.count(QStringLiteral("feito")) + saidas.count(QStringLiteral("banco 12345")));
        EXPECT_EQ(feitos, 1) << saidas.join(QLatin1Char('|')).toStdString();
        // The end state is the same whoever wins: status 3, 50 plus the fee of 2, and two copies
        // reserved.
        EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped=1")), StatusSite::PagamentoRecebido);
        EXPECT_DOUBLE_EQ(pago(), 52);
        EXPECT_EQ(reserva(), 2);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=3")), 1);
    }
}

NVX_INSTANTIATE_DB_TEST(StatusSiteTest);

} // namespace
