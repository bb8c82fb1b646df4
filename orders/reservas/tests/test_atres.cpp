// Serving reservations, offscreen: the list as the screen loads it, its filter, and
// the customer's rows handed to the real order screen, read again first. Both engines.
#include "orders/reservas/tfrmatres.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/lojateste.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "orders/tests/postoteste.h"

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

// A customer the order screen refuses (credit bureau, or No to the overdue question):
// the order screen never shows, nothing is written and the list stays as it was.
TEST_P(AtResTest, RefusedCustomerWritesNothing)
{
    produto("000001");
    estoque("000001", "001", 10, 0, 2);
    cabecalho(95, "R", "E", "CL0001", 1);
    const qint64 a = item("reserva", 95, "000001", 2);
    exec("insert into movfin (cliforn, tipo, baixa, dtpgto, fpg, vlpgto) values ('CL0001', 'C', 'N', ?, 'BR', 50)",
         {QDateTime(QDate(2020, 1, 10), QTime(0, 0))});
    struct Caso {
        bool spc;
        const char* aviso;
    };
    for (const Caso& k : {Caso{true, "CLIENTE UM\rEste cliente tem registro no SPC/SERASA.\rPor favor, procurar Depto Financeiro."},
                          Caso{false, "CLIENTE UM\rEste cliente tem valores em atraso.\rContinuar a operação?."}}) {
        SCOPED_TRACE(k.aviso);
        exec("update cliforn set spc = ? where codigo = 'CL0001'", {k.spc});
        // The order screen, a modal run, would fail the test: nothing is queued for it.
        abre<TFrmAtRes>(QStringLiteral("TFrmAtRes"), [&](TFrmAtRes& f) {
            if (!k.spc)
                ui_.answer(ui::No);
            vaiPara(f, a);
            drv::click(f, QStringLiteral("BtnVenda"));
            EXPECT_EQ(ui_.lastText(), QString::fromUtf8(k.aviso));
            EXPECT_EQ(f.Ped.recordCount(), 1);
        });
        EXPECT_EQ(conta("select count(*) from ctr"), 0);
        EXPECT_TRUE(scalar("select coalesce(baixa, '') from reserva where nreg = ?", {a}).toString().trimmed().isEmpty());
        EXPECT_EQ(estoqueDe("reserva", "000001"), 2);
        EXPECT_EQ(core::contexto().vNPED, 0);
    }
}

// The sale saved from the real order screen: the posting writes the reservation off,
// lowers the stock's RESERVA and DISP by the open quantity, closes the reservation
// header, and the list is read again without the row.
TEST_P(AtResTest, PostedSaleWritesTheReservationOff)
{
    lojaQueVende();
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 270.0, 0}});
    produto("000001");
    produto("000002");
    estoque("000001", "001", 10, 0, 5);
    estoque("000002", "001", 10, 0, 1);
    cabecalho(96, "R", "E", "CL0001", 1);
    const qint64 a = item("reserva", 96, "000001", 5, 2); // 3 open
    cabecalho(97, "R", "E", "CL0002", 2);
    item("reserva", 97, "000002", 1);
    abre<TFrmAtRes>(QStringLiteral("TFrmAtRes"), [&](TFrmAtRes& f) {
        vaiPara(f, a);
        gravaNaTelaDoPedido();
        drv::click(f, QStringLiteral("BtnVenda"));
        EXPECT_EQ(coluna(f.Ped, QStringLiteral("nped")), QStringList({"97"}));
    });
    const int nped = conta("select max(nped) from ctr where op = '2' and cliforn = 'CL0001'");
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conta("select qtde from movcli where nped = ? and nregant = ? and opant = 'R'", {nped, a}), 3);
    EXPECT_EQ(conta("select qtbaixa from reserva where nreg = ?", {a}), 5);
    EXPECT_EQ(scalar("select baixa from reserva where nreg = ?", {a}).toString().trimmed(), QStringLiteral("F"));
    EXPECT_EQ(estoqueDe("reserva", "000001"), 2);
    EXPECT_EQ(estoqueDe("disp", "000001"), 7);
    EXPECT_EQ(env(96), QStringLiteral("F"));
    EXPECT_EQ(env(97), QStringLiteral("E"));
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// Two workstations, each a process of its own, serving the same reservation at the
// same moment: one sale takes it, the other is told and records nothing; the stock
// moves once.
TEST_P(AtResTest, TwoWorkstationsServingOneReservationSellItOnce)
{
#ifndef NVX_POSTO_RESERVAS
    GTEST_SKIP() << "sem o posto de reservas";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    lojaQueVende();
    exec("insert into us (nome, vcli, exame) values ('POSTO', ?, ?)", {true, true});
    produto("000001");
    estoque("000001", "001", 10, 0, 3);
    cabecalho(98, "R", "E", "CL0001", 1);
    const qint64 a = item("reserva", 98, "000001", 3);
    const QStringList argumentos{tempDb().databaseName(), QStringLiteral("venda"), QString::number(a), QStringLiteral("270"),
                                 QString::number(QDateTime::currentMSecsSinceEpoch() + 4000)};
    const QStringList saidas = nvx::testing::RodaDuasEstacoes(QStringLiteral(NVX_POSTO_RESERVAS), {argumentos, argumentos});
    ASSERT_EQ(saidas.size(), 2);
    EXPECT_EQ(saidas.filter(QStringLiteral("gravado 1")).size(), 1) << saidas.join('|').toStdString();
    const QString outra = saidas.filter(QStringLiteral("gravado 0")).value(0);
    EXPECT_TRUE(outra.contains(QStringLiteral("Reservas já atendidas ou sem estoque: 000001"))) << outra.toStdString();
    EXPECT_EQ(conta("select count(*) from ctr where op = '2'"), 1);
    EXPECT_EQ(conta("select sum(qtde) from movcli where opant = 'R' and nregant = ?", {a}), 3);
    EXPECT_EQ(conta("select qtbaixa from reserva where nreg = ?", {a}), 3);
    EXPECT_EQ(estoqueDe("reserva", "000001"), 0);
    EXPECT_EQ(estoqueDe("disp", "000001"), 7);
#endif
}

NVX_INSTANTIATE_DB_TEST(AtResTest);

} // namespace
