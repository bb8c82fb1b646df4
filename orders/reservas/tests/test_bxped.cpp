// Write-off of supplier-order items and reservations, offscreen: the screen opened
// by name in the mode the command sets, rows listed and marked on screen, and the
// save checked in the items, the stock, the log, the to-order list and the order
// states. Both engines.
#include "core/principal/contextooperacao.h"
#include "orders/reservas/baixaitens.h"
#include "orders/reservas/tfrmbxped.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "orders/reservas/tests/fixturereservas.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <thread>

using namespace nvx;
using nvx::orders::TFrmBxPed;
namespace drv = nvx::testing;

namespace {

class BxPedTest : public nvx::testing::ReservasTest {
protected:
    // The items table and order kind of a mode.
    struct Modo {
        const char* tipoCF;
        const char* tabela;
        const char* op;
        const char* coluna; // the stock column the items held
    };
    static constexpr Modo Fornecedor{"FF", "pedfor", "P", "qtped"};
    static constexpr Modo Reserva{"CL", "reserva", "R", "reserva"};

    void abreBx(const Modo& m, const std::function<void(TFrmBxPed&)>& passos)
    {
        core::contexto().vTipoCF = QString::fromLatin1(m.tipoCF);
        abre<TFrmBxPed>(QStringLiteral("TFrmBxPed"), passos);
    }
    static void filtra(TFrmBxPed& f) { drv::click(f, QStringLiteral("BtnFiltrar")); }
};

// The three order states, 10/4 giving back 6, and the stock row of the ordering branch
// moved for an item meant for another branch; in both modes.
TEST_P(BxPedTest, SavingClosesItemsGivesBackTheOpenQuantityAndSetsEachOrderState)
{
    for (const Modo& m : {Fornecedor, Reserva}) {
        SCOPED_TRACE(m.tipoCF);
        exec("delete from ctrped");
        exec(QStringLiteral("delete from %1").arg(QLatin1String(m.tabela)));
        exec("delete from estoque");
        exec("delete from logus");
        exec("delete from livros");
        for (const char* n : {"000001", "000002", "000003"})
            produto(QString::fromLatin1(n));
        const QString op = QString::fromLatin1(m.op);
        const QString cf = m.op[0] == 'P' ? QStringLiteral("ED0001") : QStringLiteral("CL0001");
        estoque("000001", "001", 0, 20, 20);
        estoque("000001", "002", 0, 20, 20);
        estoque("000002", "001", 0, 20, 20);
        estoque("000003", "001", 0, 20, 20);
        cabecalho(10, op, "E", cf);                                  // one item, cancelled: "C"
        const qint64 a = item(m.tabela, 10, "000001", 10, 4, {}, "002"); // for branch 002
        cabecalho(11, op, "E", cf);                                  // one cancelled, one open: "E"
        const qint64 b = item(m.tabela, 11, "000002", 2);
        item(m.tabela, 11, "000003", 1);
        cabecalho(12, op, "E", cf);                                  // one received before, one cancelled: "F"
        item(m.tabela, 12, "000002", 1, 1, "6");
        const qint64 c = item(m.tabela, 12, "000003", 3);
        abreBx(m, [&](TFrmBxPed& f) {
            EXPECT_EQ(f.fornecedor(), m.op[0] == 'P');
            filtra(f);
            EXPECT_EQ(f.Lista->Lista.recordCount(), 4); // the received item is not listed
            EXPECT_FALSE(f.BtnOK->isEnabled());
            marcaLinha(*f.Lista, QStringLiteral("nreg"), a);
            EXPECT_TRUE(f.BtnOK->isEnabled());
            marcaLinha(*f.Lista, QStringLiteral("nreg"), b);
            marcaLinha(*f.Lista, QStringLiteral("nreg"), c);
            drv::click(f, QStringLiteral("BtnOK"));
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_TRUE(ui_.texts().isEmpty()) << ui_.texts().join('|').toStdString();
        EXPECT_EQ(env(10), QStringLiteral("C"));
        EXPECT_EQ(env(11), QStringLiteral("E"));
        EXPECT_EQ(env(12), QStringLiteral("F"));
        EXPECT_EQ(conta(QStringLiteral("select qtbaixa from %1 where nreg = ?").arg(QLatin1String(m.tabela)), {a}), 10);
        EXPECT_EQ(scalar(QStringLiteral("select baixa from %1 where nreg = ?").arg(QLatin1String(m.tabela)), {a}).toString(),
                  QStringLiteral("0"));
        // The header's branch gives back 6, 2 and 3; branch 002, the goods' destination, is untouched.
        EXPECT_EQ(estoqueDe(m.coluna, "000001"), 14);
        EXPECT_EQ(estoqueDe(m.coluna, "000001", "002"), 20);
        EXPECT_EQ(estoqueDe(m.coluna, "000002"), 18);
        EXPECT_EQ(estoqueDe(m.coluna, "000003"), 17);
        EXPECT_FALSE(scalar("select dtatual from ctrped where nped = 10").isNull());
        EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItPedFF'"), m.op[0] == 'P' ? 3 : 0);
        ui_.clearMessages();
    }
}

// A reservation of 5 with 2 served deletes one to-order row of 3 only; a row of 5 stays.
TEST_P(BxPedTest, CancelledReservationDeletesOneToOrderRowOfItsOpenQuantity)
{
    produto("000001");
    estoque("000001", "001", 0, 0, 3);
    cabecalho(20, "R", "E", "CL0001");
    const qint64 r = item("reserva", 20, "000001", 5, 2);
    const qint64 tres1 = aPedir("000001", 3);
    const qint64 tres2 = aPedir("000001", 3);
    aPedir("000001", 5);
    aPedir("000001", 3, "002");
    const orders::ResultadoBaixa res = orders::CancelaItensPedido(conn(), orders::TipoBaixa::Reserva, {r});
    EXPECT_EQ(res.cancelados, 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0 and qtde = 3 and filial = '001'"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nreg in (?, ?)", {tres1, tres2}), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0 and qtde = 5"), 1);
    EXPECT_EQ(conta("select count(*) from pedfor where nped = 0 and filial = '002'"), 1);
    EXPECT_EQ(estoqueDe("reserva", "000001"), 0);
}

// The criteria: an invalid date, the ISBN-10 of a typed EAN-13, the product code, the
// title prefix, the limit date, and the order number overriding everything else.
TEST_P(BxPedTest, ListingCriteria)
{
    produto("000001", "9780306406157");
    produto("000002", "8535902775");
    produto("000003");
    cabecalho(30, "P", "E", "ED0001", 1);
    item("pedfor", 30, "000001", 1);
    cabecalho(31, "P", "E", "ED0002", 5);
    item("pedfor", 31, "000002", 1);
    item("pedfor", 31, "000003", 1);
    cabecalho(32, "P", "", "ED0001", 1); // not sent: not listed
    item("pedfor", 32, "000001", 1);
    cabecalho(33, "P", "E", "ED0001", 1, "002"); // another branch
    item("pedfor", 33, "000001", 1);
    struct Caso {
        const char* nome;
        const char *nped, *cf, *cod, *tit, *data;
        QStringList nbooks;
    };
    const Caso casos[] = {
        {"all up to the day", "", "", "", "", "05/03/2024", {"000001", "000002", "000003"}},
        {"limit before the second order", "", "", "", "", "04/03/2024", {"000001"}},
        {"supplier", "", "ED0002", "", "", "31/12/2024", {"000002", "000003"}},
        {"EAN-13 typed, ISBN-10 stored", "", "", "9788535902778", "", "31/12/2024", {"000002"}},
        {"ISBN-10 typed, EAN-13 stored", "", "", "0306406152", "", "31/12/2024", {"000001"}},
        {"product code", "", "", "000003", "", "31/12/2024", {"000003"}},
        {"title prefix", "", "", "", "LIVRO 00000", "31/12/2024", {"000001", "000002", "000003"}},
        {"order number alone", "31", "ED0001", "000001", "XYZ", "01/01/2000", {"000002", "000003"}},
    };
    abreBx(Fornecedor, [&](TFrmBxPed& f) {
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Baixa/Cancelamento de Pedidos"));
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            drv::setText(f, QStringLiteral("EdtNPed"), QString::fromLatin1(c.nped));
            drv::setText(f, QStringLiteral("DBCF"), QString::fromLatin1(c.cf));
            drv::setText(f, QStringLiteral("EdtCod"), QString::fromLatin1(c.cod));
            drv::setText(f, QStringLiteral("EdtTit"), QString::fromLatin1(c.tit));
            drv::setText(f, QStringLiteral("EdtData"), QString::fromLatin1(c.data));
            filtra(f);
            QStringList nbooks = coluna(*f.Lista, QStringLiteral("nbook"));
            nbooks.sort();
            EXPECT_EQ(nbooks, c.nbooks);
        }
        EXPECT_TRUE(ui_.texts().isEmpty());
        drv::setText(f, QStringLiteral("EdtNPed"), QString());
        drv::setText(f, QStringLiteral("EdtData"), QStringLiteral("31/02/2024"));
        filtra(f);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Data inválida"));
        drv::setText(f, QStringLiteral("EdtData"), QStringLiteral("01/01/2000"));
        filtra(f);
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existem pedidos abertos com estes critérios"));
        EXPECT_FALSE(f.Lista->BtnMTodos->isEnabled());
    });
}

// The reservations mode's texts; a 5- or 7-character code shows no name; "&Marca
// todos" then "&Desmarcar" leaves nothing marked and "&Gravar" disabled.
TEST_P(BxPedTest, ReservationsModeTextsPartyNamesAndMarkAll)
{
    produto("000001");
    cabecalho(40, "R", "", "CL0001");
    item("reserva", 40, "000001", 1);
    item("reserva", 40, "000001", 2);
    abreBx(Reserva, [&](TFrmBxPed& f) {
        EXPECT_EQ(f.LblProcesso->text(), QStringLiteral("Baixa/Cancelamento de Reservas"));
        EXPECT_EQ(f.LblParte->text(), QStringLiteral("Cliente"));
        EXPECT_EQ(f.BtnCF->text(), QStringLiteral("&C"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("Todos os clientes"));
        drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("CL000"));
        EXPECT_TRUE(f.LblCF->text().isEmpty());
        drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("CL00011"));
        EXPECT_TRUE(f.LblCF->text().isEmpty());
        drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("CL0001"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("CLIENTE UM"));
        filtra(f);
        ASSERT_EQ(f.Lista->Lista.recordCount(), 2);
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("&Marca todos"));
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(f.Lista->qtde(), 3);
        EXPECT_TRUE(f.BtnOK->isEnabled());
        EXPECT_EQ(f.Lista->BtnMTodos->text(), QStringLiteral("&Desmarcar"));
        drv::click(f, QStringLiteral("BtnMTodos"));
        EXPECT_EQ(f.Lista->qtde(), 0);
        EXPECT_FALSE(f.BtnOK->isEnabled());
        EXPECT_TRUE(coluna(*f.Lista, QStringLiteral("baixa")).filter(QStringLiteral("S")).isEmpty());
    });
}

// An item received at another workstation after the list was loaded is left alone and
// named; a failure inside the step keeps nothing and leaves the screen open with its marks.
TEST_P(BxPedTest, ItemsClosedElsewhereAreNamedAndAFailureKeepsNothing)
{
    produto("000001");
    produto("000002");
    estoque("000001", "001", 0, 5);
    estoque("000002", "001", 0, 5);
    cabecalho(50, "P", "E", "ED0001");
    const qint64 a = item("pedfor", 50, "000001", 5);
    const qint64 b = item("pedfor", 50, "000002", 5);
    abreBx(Fornecedor, [&](TFrmBxPed& f) {
        filtra(f);
        drv::click(f, QStringLiteral("BtnMTodos"));
        // The goods of one item arrive meanwhile.
        exec("update pedfor set qtbaixa = 5, baixa = '6' where nreg = ?", {b});
        // A log that cannot be written: the whole step undone.
        exec("alter table logus rename to logus_fora");
        EXPECT_ANY_THROW(f.BtnOKClick());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Lista->qtde(), 10);
        EXPECT_EQ(conta("select count(*) from pedfor where baixa = '0'"), 0);
        EXPECT_EQ(estoqueDe("qtped", "000001"), 5);
        EXPECT_TRUE(env(50) == QStringLiteral("E"));
        exec("alter table logus_fora rename to logus");
        conn().flushPrepared();
        f.BtnOKClick();
    });
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Itens já baixados em outra estação: 000002"));
    EXPECT_EQ(scalar("select baixa from pedfor where nreg = ?", {a}).toString(), QStringLiteral("0"));
    EXPECT_EQ(scalar("select baixa from pedfor where nreg = ?", {b}).toString(), QStringLiteral("6"));
    EXPECT_EQ(estoqueDe("qtped", "000001"), 0);
    EXPECT_EQ(estoqueDe("qtped", "000002"), 5);
    EXPECT_EQ(env(50), QStringLiteral("F"));
}

// Two workstations cancelling the same 100 items at once: each given back once.
TEST_P(BxPedTest, TwoWorkstationsCancellingTheSameItemsGiveEachBackOnce)
{
    produto("000001");
    estoque("000001", "001", 0, 1000);
    cabecalho(60, "P", "E", "ED0001");
    QList<qint64> nregs;
    for (int i = 0; i < 100; ++i)
        nregs << item("pedfor", 60, "000001", 3, 1);
    std::vector<int> cancelados(2);
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](db::Connection& c, int e) {
        QList<qint64> minhas = nregs;
        if (e == 1)
            std::reverse(minhas.begin(), minhas.end());
        cancelados[e] = orders::CancelaItensPedido(c, orders::TipoBaixa::Fornecedor, minhas).cancelados;
    });
    for (const std::string& erro : erros)
        EXPECT_TRUE(erro.empty()) << erro;
    EXPECT_EQ(cancelados[0] + cancelados[1], 100);
    EXPECT_EQ(estoqueDe("qtped", "000001"), 800);
    EXPECT_EQ(conta("select count(*) from logus where op = 'ExcItPedFF'"), 100);
    EXPECT_EQ(env(60), QStringLiteral("C"));
}

// One workstation cancels a supplier-order item while another, a process of its own,
// posts the receipt of its goods; both wait on the item until it is let go at once.
// Whichever comes first takes it: QTPED goes down by the open quantity exactly once
// and the item is never settled past its quantity.
TEST_P(BxPedTest, CancellingWhileTheGoodsAreReceivedCountsTheItemOnce)
{
#ifndef NVX_POSTO_RESERVAS
    GTEST_SKIP() << "sem o posto de reservas";
#else
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    exec("insert into base (codigo) values ('1')");
    exec("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)");
    produto("000001");
    estoque("000001", "001", 0, 6);
    cabecalho(310, "P", "E", "ED0001");
    const qint64 x = item("pedfor", 310, "000001", 10, 4);
    // The item held until both workstations wait on it.
    db::Connection segura;
    segura.open(tempDb().params());
    segura.exec(QStringLiteral("begin"));
    segura.exec(QStringLiteral("select nreg from pedfor where nreg = ? for update"), {x});
    QProcess posto;
    posto.start(QStringLiteral(NVX_POSTO_RESERVAS), {tempDb().databaseName(), QStringLiteral("compra"), QString::number(x)});
    ASSERT_TRUE(posto.waitForStarted());
    const auto esperaTravados = [&](int n) {
        for (int i = 0; i < 600; ++i) {
            if (conta("select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'") >= n)
                return;
            QThread::msleep(50);
        }
    };
    // The workstation starts only once the other process waits on the item: started
    // earlier, on a busy machine it could outwait the lock limit before the process
    // even reached the item.
    esperaTravados(1);
    orders::ResultadoBaixa cancelamento;
    std::string erro;
    std::thread estacao([&] {
        try {
            db::Connection c;
            c.open(tempDb().params());
            cancelamento = orders::CancelaItensPedido(c, orders::TipoBaixa::Fornecedor, {x});
            c.close();
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    // Let go once both wait on it.
    esperaTravados(2);
    segura.exec(QStringLiteral("commit"));
    estacao.join();
    EXPECT_TRUE(erro.empty()) << erro;
    ASSERT_TRUE(posto.waitForFinished(120000));
    EXPECT_EQ(posto.exitCode(), 0) << posto.readAllStandardError().toStdString();
    const QString baixa = scalar("select baixa from pedfor where nreg = ?", {x}).toString().trimmed();
    EXPECT_TRUE(baixa == QStringLiteral("0") || baixa == QStringLiteral("5")) << baixa.toStdString();
    EXPECT_EQ(cancelamento.cancelados, baixa == QStringLiteral("0") ? 1 : 0);
    if (baixa == QStringLiteral("5"))
        EXPECT_EQ(cancelamento.jaBaixados, QStringList({"000001"}));
    EXPECT_EQ(conta("select qtbaixa from pedfor where nreg = ?", {x}), 10);
    EXPECT_EQ(estoqueDe("qtped", "000001"), 0);
    EXPECT_EQ(estoqueDe("disp", "000001"), 6);
#endif
}

NVX_INSTANTIATE_DB_TEST(BxPedTest);

} // namespace
