// Re-pricing open quotes and reservations, offscreen: the listing at opening and by
// criteria, the marks with the price lock, and the prices and header values after
// "&Atualizar". Both engines.
#include "core/forms/listamarcacao.h"
#include "orders/reservas/atualizaprecos.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/reservas/tfrmatualizaprorc.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace nvx;
using nvx::orders::TFrmAtualizaPrOrc;

namespace {

class AtualizaPrOrcTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        exec("insert into vendedor (codigo, nome) values ('V01', 'VENDEDOR UM')");
    }
    // An open order of `op` with its header value and other amounts.
    void pedido(int nped, const char* op, double vlped, double vloutros = 0, const char* env = "")
    {
        cabecalho(nped, QString::fromLatin1(op), QString::fromLatin1(env), QStringLiteral("CL0001"));
        exec("update ctrped set vlped = ?, vloutros = ?, travapr = ? where nped = ?", {vlped, vloutros, false, nped});
    }
    void preco(const QString& nbook, double sellpr, const char* moeda = "R$")
    {
        exec("update livros set sellpr = ?, moeda = ? where nbook = ?", {sellpr, QString::fromLatin1(moeda), nbook});
    }
    double valor(const char* sql, const QVariantList& p) { return scalar(QString::fromLatin1(sql), p).toDouble(); }
    void abreTela(const std::function<void(TFrmAtualizaPrOrc&)>& passos)
    {
        abre<TFrmAtualizaPrOrc>(QStringLiteral("TFrmAtualizaPrOrc"), passos);
    }
};

// The re-pricing rule per item: more than one cent above the quoted list price is
// re-priced keeping the discount; a cent or a lower price is kept; a foreign price is
// compared in reais.
TEST_P(AtualizaPrOrcTest, ItemsFollowTheListPriceWhenItRose)
{
    struct Caso {
        const char* nbook;
        double prlista, prunit, sellpr;
        const char* moeda;
        double novaLista, novoUnit, desconto;
    };
    const Caso casos[] = {
        {"000001", 50.00, 50.00, 50.01, "R$", 50.00, 50.00, 0},  // one cent: kept
        {"000002", 50.00, 50.00, 50.02, "R$", 50.02, 50.02, 0},  // two cents: re-priced
        {"000003", 100, 90, 120, "R$", 120, 108, 10},            // the ratio kept
        {"000004", 100, 90, 80, "R$", 100, 90, 10},              // lower: kept
        {"000005", 100, 90, 30, "D", 150, 135, 10},              // 30 dollars at 5 = 150 reais
    };
    pedido(1, "O", 0, 7.5);
    std::vector<qint64> nregs;
    for (const Caso& c : casos) {
        produto(QString::fromLatin1(c.nbook));
        preco(QString::fromLatin1(c.nbook), c.sellpr, c.moeda);
        const qint64 n = item("orc", 1, QString::fromLatin1(c.nbook), 2, 0, QString(), QStringLiteral("001"), c.prlista, c.prunit);
        exec("update orc set vlvenda = ?, desconto = ? where nreg = ?",
             {c.prunit * 2, (c.prlista - c.prunit) / c.prlista * 100, n});
        nregs.push_back(n);
    }
    ASSERT_TRUE(orders::AtualizaPrecosPedido(1, QStringLiteral("O")));
    double soma = 0;
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.nbook);
        EXPECT_NEAR(valor("select prlista from orc where nreg = ?", {nregs[i]}), c.novaLista, 0.001);
        EXPECT_NEAR(valor("select prunit from orc where nreg = ?", {nregs[i]}), c.novoUnit, 0.001);
        EXPECT_NEAR(valor("select desconto from orc where nreg = ?", {nregs[i]}), c.desconto, 0.001);
        EXPECT_NEAR(valor("select vlvenda from orc where nreg = ?", {nregs[i]}), c.novoUnit * 2, 0.001);
        soma += c.novoUnit * 2;
    }
    // The header holds the items' sum plus the other amounts.
    EXPECT_NEAR(valor("select vlped from ctrped where nped = ?", {1}), soma + 7.5, 0.001);
}

// A reservation is re-priced in its own item table, its value the items plus the
// other amounts (it used to take the quote items, so its value became VLOUTROS).
TEST_P(AtualizaPrOrcTest, AReservationIsRepricedInItsItems)
{
    produto(QStringLiteral("000001"));
    preco(QStringLiteral("000001"), 120);
    pedido(2, "R", 180, 5);
    const qint64 n = item("reserva", 2, QStringLiteral("000001"), 2, 0, QString(), QStringLiteral("001"), 100, 90);
    exec("update reserva set vlvenda = 180 where nreg = ?", {n});
    abreTela([&](TFrmAtualizaPrOrc& f) {
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), QStringList{QStringLiteral("2")});
        f.Lista->alterna();
        EXPECT_EQ(f.Lista->Qtde->text(), QStringLiteral("1"));
        f.BtnAtualizar->click();
    });
    EXPECT_NEAR(valor("select prunit from reserva where nreg = ?", {n}), 108, 0.001);
    EXPECT_NEAR(valor("select vlped from ctrped where nped = ?", {2}), 216 + 5, 0.001);
    EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
}

// Without criteria only open orders made in the program; an order already ordered
// from the supplier ("P") shows once its number, name or salesperson is typed.
TEST_P(AtualizaPrOrcTest, ListsOpenOrdersOfTheProgram)
{
    pedido(1, "O", 10);
    pedido(2, "R", 10, 0, "P");
    pedido(3, "O", 10);
    exec("update ctrped set nsite = 77 where nped = 3"); // web shop
    pedido(4, "P", 10);                                  // a supplier order
    pedido(5, "O", 10, 0, "F");
    abreTela([&](TFrmAtualizaPrOrc& f) {
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), QStringList{QStringLiteral("1")});
        f.EdtPed->setText(QStringLiteral("2"));
        f.BtnFiltrar->click();
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), QStringList{QStringLiteral("2")});
        f.EdtPed->clear();
        f.EdtNome->setText(QStringLiteral("UM"));
        nvx::testing::pressKey(*f.EdtNome, Qt::Key_Return);
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nome")).value(0), QStringLiteral("CLIENTE UM"));
        f.EdtNome->clear();
        f.EdtPed->setText(QStringLiteral("x"));
        f.BtnFiltrar->click();
    });
    EXPECT_EQ(ui_.texts(), QStringList{nvx::u8("Número de pedido inválido")});
}

// A locked order refuses the mark and "&Todos" passes over it; a lock set at another
// workstation after the listing keeps the order's prices and is named.
TEST_P(AtualizaPrOrcTest, LockedOrdersKeepTheirPrices)
{
    produto(QStringLiteral("000001"));
    preco(QStringLiteral("000001"), 120);
    for (int nped : {1, 2, 3}) {
        pedido(nped, "O", 180);
        item("orc", nped, QStringLiteral("000001"), 2, 0, QString(), QStringLiteral("001"), 100, 90);
    }
    exec("update ctrped set travapr = ? where nped = 1", {true});
    abreTela([&](TFrmAtualizaPrOrc& f) {
        f.Lista->Lista.first();
        f.Lista->alterna();
        EXPECT_EQ(f.Lista->Qtde->text(), QStringLiteral("0"));
        f.Lista->BtnMTodos->click();
        EXPECT_EQ(f.Lista->Qtde->text(), QStringLiteral("2"));
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("&Desmarcar"));
        exec("update ctrped set travapr = ? where nped = 3", {true});
        f.BtnAtualizar->click();
    });
    EXPECT_EQ(ui_.texts(), (QStringList{nvx::u8("Retire a trava se desejar atualizar os preços deste Orçamento/Reserva"),
                                        nvx::u8("Pedidos não atualizados, travados em outra estação: 3")}));
    EXPECT_EQ(conta("select count(*) from orc where prunit > 100"), 1);
    EXPECT_NEAR(valor("select vlped from ctrped where nped = ?", {2}), 216, 0.001);
    EXPECT_NEAR(valor("select vlped from ctrped where nped = ?", {3}), 180, 0.001);
}

NVX_INSTANTIATE_DB_TEST(AtualizaPrOrcTest);

} // namespace
