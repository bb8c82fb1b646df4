// Swapping a product of a future-delivery sale, offscreen: the split of a partly
// delivered item, the code changed when nothing was delivered, and the screen's
// look-ups, refusals and confirmation. Both engines.
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmtrocaef.h"
#include "orders/reservas/trocaentregafutura.h"
#include "platform/base/utf8.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace nvx;
using nvx::orders::TFrmTrocaEF;

namespace {

// Two sales of the same customer, 10 open and 11 written off, and three products to swap between.
// Each test adds its own items through itemVenda.
class TrocaEFTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        for (const char* nb : {"000001", "000002", "000003"})
            produto(QString::fromLatin1(nb));
        exec("insert into ctr (nped, op, dtped, cliforn, filial, nf, vlped) values (10, 'I', ?, 'CL0001', '001', 555, 1234.5), "
             "(11, 'I', ?, 'CL0001', '001', 0, 10)",
             {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 2), QTime(9, 0))});
        // Sale 11 differs from 10 also in having no invoice number, but it is this mark that the
        // screen test refers to as written off.
        exec("update ctr set bx = 'B' where nped = 11");
    }
    // Adds an item and returns its nreg, read as the highest one; this holds as long as numbers
    // grow and nothing else inserts in between. The unit price is fixed at 10, so vlvenda should
    // be passed as 10 times qtde.
    qint64 itemVenda(int nped, const char* nbook, int qtde, int qtbaixa, double vlvenda)
    {
        exec("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, prlista, vlvenda) values (?, ?, ?, ?, 10, 12, ?)",
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, vlvenda});
        return scalar("select max(nreg) from movcli").toLongLong();
    }
};

// 10 with 4 delivered: 4 of the old product closed "J" and 6 of the new one open at
// the same unit price; nothing delivered: only the code changes.
TEST_P(TrocaEFTest, APartlyDeliveredItemIsSplitAnUndeliveredOneRecoded)
{
    const qint64 parte = itemVenda(10, "000001", 10, 4, 100);
    const qint64 inteiro = itemVenda(10, "000002", 3, 0, 30);
    // The result is 1 in both cases, whether the item is split or just recoded.
    EXPECT_EQ(orders::TrocaItemEntregaFutura(10, QStringLiteral("000001"), QStringLiteral("000003")), 1);
    EXPECT_EQ(orders::TrocaItemEntregaFutura(10, QStringLiteral("000002"), QStringLiteral("000003")), 1);
    // The original row keeps its nreg and old code and shrinks from 10 to the 4 delivered; the
    // remainder goes to a new row.
    EXPECT_EQ(scalar("select nbook from movcli where nreg = ?", {parte}).toString(), QStringLiteral("000001"));
    EXPECT_EQ(scalar("select baixa from movcli where nreg = ?", {parte}).toString(), QStringLiteral("J"));
    EXPECT_EQ(conta("select qtde from movcli where nreg = ?", {parte}), 4);
    // An open item may have baixa null or empty, so the query accepts both.
    EXPECT_EQ(conta("select count(*) from movcli where nbook = '000003' and qtde = 6 and qtbaixa = 0 and prunit = 10 "
                    "and (baixa is null or baixa = '')"),
              1);
    // The value follows the quantity: 6 × 10 = 60 out of the original 100.
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from movcli where nbook = '000003' and qtde = 6").toDouble(), 60);
    // With nothing delivered the same row is kept, found by its old nreg, and no second one is
    // added.
    EXPECT_EQ(scalar("select nbook from movcli where nreg = ?", {inteiro}).toString(), QStringLiteral("000003"));
    EXPECT_EQ(conta("select qtde from movcli where nreg = ?", {inteiro}), 3);
    // Two original rows plus the one from the split. The two rows that now hold 000003 are not
    // merged, though they belong to the same sale.
    EXPECT_EQ(conta("select count(*) from movcli"), 3);
    // The old code is no longer open in the sale: refused, nothing changed.
    EXPECT_THROW(orders::TrocaItemEntregaFutura(10, QStringLiteral("000001"), QStringLiteral("000002")), std::runtime_error);
    EXPECT_EQ(conta("select count(*) from movcli"), 3);
}

// The screen finds only open future-delivery sales, names what it does not find, and
// swaps after the confirmation.
TEST_P(TrocaEFTest, TheScreenLooksUpConfirmsAndSwaps)
{
    itemVenda(10, "000001", 10, 4, 100);
    itemVenda(11, "000002", 2, 0, 20);
    abre<TFrmTrocaEF>(QStringLiteral("TFrmTrocaEF"), [&](TFrmTrocaEF& f) {
        // Three look-ups that must fail: empty number, not a number, and a sale written off. Their
        // messages are collected and compared in order at the end of the test.
        f.BtnPesqPed->click();
        f.EdtPed->setText(QStringLiteral("1x"));
        f.BtnPesqPed->click();
        f.EdtPed->setText(QStringLiteral("11")); // written off
        f.BtnPesqPed->click();
        f.EdtPed->setText(QStringLiteral("10"));
        EXPECT_TRUE(f.BuscaPedido());
        EXPECT_EQ(f.LblCliente->text(), QStringLiteral("CL0001  CLIENTE UM"));
        EXPECT_EQ(f.LblNF->text(), QStringLiteral("NF:555  Data: 01/03/24  Valor: 1.234,50"));
        // 000002 is a valid product but was sold only in sale 11, so the search within sale 10
        // must not find it.
        f.Edit1->setText(QStringLiteral("000002"));
        EXPECT_FALSE(f.BuscaAntigo());
        f.Edit1->setText(QStringLiteral("000001"));
        EXPECT_TRUE(f.BuscaAntigo());
        EXPECT_EQ(f.LblQtde1->text(), QStringLiteral("10"));
        EXPECT_EQ(f.LblEntregue1->text(), QStringLiteral("4"));
        f.Edit2->setText(QStringLiteral("999999"));
        EXPECT_FALSE(f.BuscaNovo());
        f.Edit2->setText(QStringLiteral("000003"));
        EXPECT_TRUE(f.BuscaNovo());
        EXPECT_EQ(f.LblTitulo2->text(), QStringLiteral("LIVRO 000003"));
        // No must leave the items untouched and the screen open, so that the same button can be
        // clicked again with Yes.
        ui_.answer(ui::No);
        f.BtnOK->click();
        EXPECT_EQ(conta("select count(*) from movcli where nbook = '000003'"), 0);
        ui_.answer(ui::Yes);
        f.BtnOK->click();
        EXPECT_EQ(f.modalResult(), int(ui::mrOk));
    });
    // One text per failed look-up, then the question twice, for No and for Yes, and the success
    // message once. Successful look-ups say nothing, so an extra message would also fail here.
    EXPECT_EQ(ui_.texts(), (QStringList{nvx::u8("Digite o número do pedido para continuar"), nvx::u8("Número de pedido inválido"),
                                        nvx::u8("Não existe NF Venda Entrega Futura em aberto com este número de pedido"),
                                        nvx::u8("Código não encontrado neste pedido, ou já baixado!"),
                                        nvx::u8("Código não encontrado!"), nvx::u8("Confirma a operação?"),
                                        nvx::u8("Confirma a operação?"), nvx::u8("Operação efetuada com sucesso!")}));
    // The undelivered 10 - 4 = 6 went to the new product, as in the direct call.
    EXPECT_EQ(conta("select count(*) from movcli where nbook = '000003' and qtde = 6"), 1);
}

NVX_INSTANTIATE_DB_TEST(TrocaEFTest);

} // namespace
