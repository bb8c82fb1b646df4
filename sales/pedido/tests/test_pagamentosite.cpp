// A boleto-paid web order confirmed from a bank return line, as a table of its
// cases. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/pagamentosite.h"
#include <gtest/gtest.h>
#include <functional>

using namespace nvx;
using namespace nvx::sales;

namespace {

const QDateTime kPedido(QDate(2026, 3, 2), QTime(10, 15));
// A confirmed quote must hold this whole string in autoriza. The second-read test changes just the
// last character, to Y, to get another line for the same order.
const QString kBanco = QStringLiteral("12300012345X"); // web-shop order 12345

class PagamentoSiteTest : public nvx::testing::SistemaTest {
public:
    void SetUp() override
    {
        SistemaTest::SetUp();
        core::principal().vNCaixa = QStringLiteral("03");
        exec(QStringLiteral("insert into fpg (codigo, nome, ctarec, conta) values ('BS', 'Boleto Site', ?, '1.02')"),
             {true});
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('300001', 'C', 'ANA SOUZA')"));
        // The fee comes on top of the quotes: an order of 100 needs 100 + 3.5 = 103.5 to be
        // confirmed.
        exec(QStringLiteral("insert into empresa (filial, vlbolsite) values ('001', 3.5)"));
        // List price (40) and selling price (50) differ, so prlista in pedfor shows which of the
        // two was used.
        for (const char* nbook : {"000001", "000002"})
            exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, disc, moeda, di) "
                                "values (?, 'LIVRO', 40, 50, 0, 'R$', 'N')"),
                 {QString::fromLatin1(nbook)});
    }
    // A quote header of the web order with one item of `qtde` units of `nbook`.
    void pedido(int nped, int nsite, double vlped, int stsite = 1, const char* nbook = "000001", int qtde = 2)
    {
        // An nsite of 0 is stored as NULL. That is how the second half of a split order looks:
        // same client, date and time as the first, but no web number.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, dtped, hora, vlped, fpg, nsite, stsite, vendedor) "
                            "values (?, 'O', '001', '300001', ?, '10:15', ?, 'BS', ?, ?, 'SITE')"),
             {nped, kPedido, vlped, nsite == 0 ? QVariant() : QVariant(nsite), stsite});
        // The baixa column is left out, so an 'R' found later can only come from the confirmation.
        exec(QStringLiteral("insert into orc (nped, nbook, di, qtde, qtbaixa, env) values (?, ?, 'N', ?, 0, ?)"),
             {nped, QString::fromLatin1(nbook), qtde, false});
    }
    int confirma(double pago)
    {
        // The title's value stays at 103.5 while the paid amount varies, which lets the cases tell
        // one from the other in the rows written.
        return ConfirmaPagamentoSite(kBanco, QDate(2026, 3, 5), QDate(2026, 3, 6), Currency::fromDouble(103.5),
                                     Currency::fromDouble(pago));
    }
    int reserva(const char* nbook)
    {
        // The coalesce turns a missing stock row into 0, since the fixture creates none in
        // estoque.
        return conta(QStringLiteral("select coalesce(sum(reserva), 0) from estoque where nbook=? and filial='001'"),
                     {QString::fromLatin1(nbook)});
    }
    double pago() { return scalar(QStringLiteral("select coalesce(sum(vlpgto), 0) from movfin where nsite=12345")).toDouble(); }
    int linhas(const char* tabela)
    {
        return conta(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(tabela)));
    }
};

// resposta is the web order's number when the payment is accepted, otherwise one of the Site
// codes. movfin is kept apart from confirmado because an underpaid line still records its money.
struct CasoPagamento {
    const char* nome;
    std::function<void(PagamentoSiteTest&)> monta;
    double pago;
    int resposta;
    bool confirmado;     // the quotes are ordered and reserve stock
    int movfin;          // receivable rows afterwards
};

TEST_P(PagamentoSiteTest, AnswersAndWritesByTheCaseOfTheLine)
{
    // The split order needs 60 + 40 + 3.5 = 103.5. Its underpaid case pays 63.5, exactly the
    // numbered quote plus the fee, so it would pass if the half without a number were not counted.
    const CasoPagamento casos[] = {
        {"no such order", [](PagamentoSiteTest& t) { t.pedido(1, 999, 100); }, 103.5, SiteNaoEncontrado, false, 0},
        {"two orders with the number",
         [](PagamentoSiteTest& t) {
             t.pedido(1, 12345, 50);
             t.pedido(2, 12345, 50);
         },
         103.5, SiteNaoEncontrado, false, 0},
        {"already confirmed", [](PagamentoSiteTest& t) { t.pedido(1, 12345, 100, 3); }, 103.5, SiteJaAutorizado, false, 0},
        {"paid in full with the fee", [](PagamentoSiteTest& t) { t.pedido(1, 12345, 100); }, 103.5, 12345, true, 1},
        {"paid without the fee", [](PagamentoSiteTest& t) { t.pedido(1, 12345, 100); }, 100, SiteValorDiferente, false, 1},
        {"split in two at import",
         [](PagamentoSiteTest& t) {
             t.pedido(1, 12345, 60);
             t.pedido(2, 0, 40, 1, "000002", 3);
         },
         103.5, 12345, true, 1},
        {"split in two, underpaid",
         [](PagamentoSiteTest& t) {
             t.pedido(1, 12345, 60);
             t.pedido(2, 0, 40, 1, "000002", 3);
         },
         63.5, SiteValorDiferente, false, 1},
    };
    for (const CasoPagamento& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with these tables empty, so the counts below belong to it alone; the
        // book, client, company and payment-form rows of SetUp stay.
        for (const char* t : {"ctrped", "orc", "estoque", "caixa", "movfin", "logsite"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        c.monta(*this);
        EXPECT_EQ(confirma(c.pago), c.resposta);
        EXPECT_EQ(linhas("movfin"), c.movfin);
        if (c.movfin > 0) {
            // Cash and receivable carry what was paid, not the title's value.
            EXPECT_DOUBLE_EQ(pago(), c.pago);
            EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from caixa where dc='C'")).toDouble(), c.pago);
            EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where dc='D'")), 1);
        } else {
            EXPECT_EQ(linhas("caixa"), 0);
        }
        // For the split order this is 2: the half without a web number must be ordered too and
        // carry the same bank string.
        const int pedidos = conta(QStringLiteral("select count(*) from ctrped"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where stsite=3 and env='P' and autoriza=? "
                                       "and usautoriza='MARIA'"),
                        {kBanco}),
                  c.confirmado ? pedidos : 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from orc where baixa='R'")), c.confirmado ? pedidos : 0);
        // In the confirmed split case 2 units of one book and 3 of the other give 5 reserved.
        EXPECT_EQ(reserva("000001") + reserva("000002"), c.confirmado ? conta(QStringLiteral("select sum(qtde) from orc")) : 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from logsite where stsite=3 and nsite=12345")), c.confirmado ? 1 : 0);
    }
}

TEST_P(PagamentoSiteTest, ASecondReadOfTheSameLineWritesNothing)
{
    pedido(1, 12345, 100);
    EXPECT_EQ(confirma(100), SiteValorDiferente);
    // The same line is recognised: the answer repeats, but the money isn't recorded again, as the
    // counts below show.
    EXPECT_EQ(confirma(100), SiteValorDiferente);
    EXPECT_EQ(linhas("movfin"), 1);
    EXPECT_EQ(linhas("caixa"), 2);
    EXPECT_EQ(reserva("000001"), 0);

    // The complement arrives on a line of its own and completes the payment.
    EXPECT_EQ(ConfirmaPagamentoSite(QStringLiteral("12300012345Y"), QDate(2026, 3, 7), QDate(2026, 3, 8),
                                    Currency::fromDouble(3.5), Currency::fromDouble(3.5)),
              12345);
    // 100 + 3.5 reaches the 103.5 due, so the two units are reserved only now.
    EXPECT_EQ(reserva("000001"), 2);
    EXPECT_EQ(linhas("movfin"), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where dc='D'")), 1);

    // The order is at status 3 by now, so even a sufficient amount gets SiteJaAutorizado and adds
    // no row.
    EXPECT_EQ(confirma(103.5), SiteJaAutorizado);
    EXPECT_EQ(linhas("movfin"), 2);
    EXPECT_EQ(linhas("logsite"), 1);
    EXPECT_EQ(reserva("000001"), 2);
}

TEST_P(PagamentoSiteTest, AFailureLeavesNothingWritten)
{
    pedido(1, 12345, 100);
    // Without the stock table the reservation fails after cash and receivable were written.
    exec(QStringLiteral("drop table estoque"));
    // A non-empty text from erroDe means the error reached the caller instead of being swallowed.
    EXPECT_FALSE(erroDe([&] { confirma(103.5); }).isEmpty());
    EXPECT_EQ(linhas("movfin"), 0);
    EXPECT_EQ(linhas("caixa"), 0);
    EXPECT_EQ(linhas("logsite"), 0);
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped")), 1);
}

TEST_P(PagamentoSiteTest, WhatTheBranchLacksGoesToTheToOrderList)
{
    nvx::testing::ScopedUi ui;
    pedido(1, 12345, 60);
    pedido(2, 0, 40, 1, "000002", 3);
    // One unit available against two ordered leaves qtde=1 to order. Book 000002 has no stock row,
    // so its full 3 are listed.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000001', '001', 1, 0, 0)"));
    exec(QStringLiteral("update livros set list=0 where nbook='000002'"));
    EXPECT_EQ(confirma(103.5), 12345);
    // Each quote's items, less what the branch has, listed under the quote's number.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000001' and qtde=1 and norc=1 "
                                   "and filial='001' and filorigem='001' and prlista=40")),
              1);
    // With the list price at 0 the row takes the selling price, 50; the message warns but does not
    // stop the confirmation.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000002' and qtde=3 and norc=2 "
                                   "and prlista=50")),
              1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8("O produto 000002 está com preço de lista zerado. Corrija"));

}

NVX_INSTANTIATE_DB_TEST(PagamentoSiteTest);

} // namespace
