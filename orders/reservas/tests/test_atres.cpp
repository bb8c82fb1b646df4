// Serving reservations, offscreen: the list as the screen loads it, its filter, and
// the customer's rows handed to the real order screen, read again first. Both engines.
#include "orders/reservas/tfrmatres.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"
#include "orders/reservas/tests/fixturereservas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace nvx;
using nvx::core::DM;
using nvx::orders::TFrmAtRes;
namespace drv = nvx::testing;

namespace {

class AtResTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        exec("insert into us (nome, vcli, exame) values ('MARIA', ?, ?)", {true, true});
        reabre({&dm_->US});
    }
    struct Item {
        QString nbook, opant;
        qint64 nregant;
        int qtde;
        double prlista, prunit, desconto, valor;
    };
    // The order screen's next run: the buffer as it got it, then left without saving.
    void naTelaDoPedido()
    {
        ui_.onModal([this](QDialog&) {
            itens_.clear();
            db::DataSet& p = DM->AuxPed;
            for (p.first(); !p.eof(); p.next())
                itens_.push_back({p[QStringLiteral("NBOOK")].asString(), p[QStringLiteral("OPANT")].asString(),
                                  p[QStringLiteral("NREGANT")].value().toLongLong(), p[QStringLiteral("QTDE")].asInteger(),
                                  p[QStringLiteral("PRLISTA")].asFloat(), p[QStringLiteral("PRUNIT")].asFloat(),
                                  p[QStringLiteral("DESCONTO")].asFloat(), p[QStringLiteral("VALOR")].asFloat()});
            cabecalhoOp_ = DM->AuxCtr[QStringLiteral("OP")].asString();
            cabecalhoCF_ = DM->AuxCtr[QStringLiteral("CLIFORN")].asString();
            return int(ui::mrCancel);
        });
    }
    static void vaiPara(TFrmAtRes& f, qint64 nreg)
    {
        for (f.Ped.first(); !f.Ped.eof(); f.Ped.next())
            if (f.Ped[QStringLiteral("nreg")].value().toLongLong() == nreg)
                return;
        ADD_FAILURE() << "sem a reserva " << nreg;
    }
    std::vector<Item> itens_;
    QString cabecalhoOp_, cabecalhoCF_;
};

// Each item judged alone against the stock; an item of 5 with 2 settled needs 3;
// oldest first; the customer and product filter and the empty filter; the customer's
// name and contact under the grid.
TEST_P(AtResTest, ListFilterAndCustomerPanel)
{
    produto("000001");
    produto("000002");
    produto("000003");
    estoque("000001", "001", 4);
    estoque("000002", "001", 3);
    estoque("000003", "001", 2);
    cabecalho(70, "R", "E", "CL0001", 1);
    item("reserva", 70, "000001", 3);
    item("reserva", 70, "000002", 5, 2); // 3 open, 3 available
    cabecalho(71, "R", "E", "CL0002", 2);
    item("reserva", 71, "000001", 3);
    item("reserva", 71, "000003", 5, 2); // 3 open, 2 available: not listed
    cabecalho(72, "R", "E", "CL0002", 3, "002"); // another branch
    item("reserva", 72, "000001", 1);
    abre<TFrmAtRes>(QStringLiteral("TFrmAtRes"), [&](TFrmAtRes& f) {
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("nped")), QStringList({"70", "70", "71"}));
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("qtres")), QStringList({"3", "3", "3"}));
        f.Ped.first();
        f.PedAfterScroll();
        EXPECT_EQ(f.LblCli->text(), QStringLiteral("CLIENTE UM"));
        EXPECT_EQ(f.LblContato->text(), QStringLiteral("ANA  3333  4444"));
        f.Ped.last();
        f.PedAfterScroll();
        EXPECT_EQ(f.LblContato->text(), QStringLiteral("5555  6666"));
        // Nothing typed: nothing filtered.
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f.Ped.recordCount(), 3);
        EXPECT_FALSE(f.BtnLimpar->isVisibleTo(&f));
        drv::setText(f, QStringLiteral("EdtCF"), QStringLiteral("CL0001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("CLIENTE UM"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("nbook")), QStringList({"000001", "000002"}));
        EXPECT_TRUE(f.BtnLimpar->isVisibleTo(&f));
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("nped")), QStringList({"70"}));
        drv::setText(f, QStringLiteral("EdtCF"), QString());
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("nped")), QStringList({"70", "71"}));
        drv::click(f, QStringLiteral("BtnLimpar"));
        EXPECT_EQ(f.Ped.recordCount(), 3);
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
    });
}

// "&Venda" hands the customer's rows (as filtered) to the order screen with their
// links and prices: reais as reserved, a foreign product at the reservation's factor
// on today's converted price, a reservation without list price keeping its unit price.
TEST_P(AtResTest, SaleHandsTheCustomersRowsWithTheirPrices)
{
    produto("000001");
    produto("000002", {}, 30, QStringLiteral("D"));
    produto("000003", {}, 30, QStringLiteral("D"));
    for (const char* n : {"000001", "000002", "000003"})
        estoque(QString::fromLatin1(n), "001", 10);
    cabecalho(80, "R", "E", "CL0001", 1);
    const qint64 a = item("reserva", 80, "000001", 2, 0, {}, "001", 100, 90);
    const qint64 b = item("reserva", 80, "000002", 1, 0, {}, "001", 100, 90);
    const qint64 c = item("reserva", 80, "000003", 1, 0, {}, "001", 0, 40);
    cabecalho(81, "R", "E", "CL0002", 2);
    item("reserva", 81, "000001", 1);
    abre<TFrmAtRes>(QStringLiteral("TFrmAtRes"), [&](TFrmAtRes& f) {
        vaiPara(f, a);
        naTelaDoPedido();
        drv::click(f, QStringLiteral("BtnVenda"));
        EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
        EXPECT_EQ(cabecalhoOp_, QStringLiteral("2"));
        EXPECT_EQ(cabecalhoCF_, QStringLiteral("CL0001"));
        ASSERT_EQ(itens_.size(), 3u);
        EXPECT_EQ(itens_[0].nregant, a);
        EXPECT_EQ(itens_[0].opant, QStringLiteral("R"));
        EXPECT_DOUBLE_EQ(itens_[0].prunit, 90);
        EXPECT_DOUBLE_EQ(itens_[0].desconto, 10);
        EXPECT_DOUBLE_EQ(itens_[0].valor, 180);
        EXPECT_EQ(itens_[1].nregant, b);
        EXPECT_DOUBLE_EQ(itens_[1].prlista, 150);
        EXPECT_DOUBLE_EQ(itens_[1].prunit, 135);
        EXPECT_NEAR(itens_[1].desconto, 10, 1e-9);
        EXPECT_EQ(itens_[2].nregant, c);
        EXPECT_DOUBLE_EQ(itens_[2].prunit, 40);
        // With a product filter only the customer's rows that pass it.
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        f.Ped.first();
        naTelaDoPedido();
        drv::click(f, QStringLiteral("BtnExame"));
        EXPECT_EQ(cabecalhoOp_, QStringLiteral("1"));
        ASSERT_EQ(itens_.size(), 1u);
        EXPECT_EQ(itens_[0].nregant, a);
    });
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// A reservation served at another workstation after the list was loaded is named and
// left out of the order; when none is left the order screen does not open.
TEST_P(AtResTest, RowsServedElsewhereAreReadAgainAndLeftOut)
{
    produto("000001");
    produto("000002");
    estoque("000001", "001", 10);
    estoque("000002", "001", 10);
    cabecalho(90, "R", "E", "CL0001", 1);
    const qint64 a = item("reserva", 90, "000001", 2);
    const qint64 b = item("reserva", 90, "000002", 2);
    abre<TFrmAtRes>(QStringLiteral("TFrmAtRes"), [&](TFrmAtRes& f) {
        exec("update reserva set qtbaixa = 2, baixa = '2' where nreg = ?", {a});
        vaiPara(f, b);
        naTelaDoPedido();
        drv::click(f, QStringLiteral("BtnVenda"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Reservas já atendidas ou sem estoque: 000001"));
        ASSERT_EQ(itens_.size(), 1u);
        EXPECT_EQ(itens_[0].nregant, b);
        // Now the other one's stock goes: nothing left to serve, no order screen.
        exec("update estoque set disp = 1 where nbook = '000002'");
        itens_.clear();
        vaiPara(f, b);
        drv::click(f, QStringLiteral("BtnVenda"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Reservas já atendidas ou sem estoque: 000001, 000002"));
        EXPECT_TRUE(itens_.empty());
        EXPECT_EQ(f.Ped.recordCount(), 0);
    });
}

NVX_INSTANTIATE_DB_TEST(AtResTest);

} // namespace
