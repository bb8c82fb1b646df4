// Cancelling branch-order pendencies, offscreen: the other branch chosen, the unsent
// items listed in each direction, marked and cancelled, checked in the items, both
// branches' stock and the order states. Both engines.
#include "orders/reservas/baixaitens.h"
#include "orders/reservas/tfrmbxfil.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

using namespace nvx;
using nvx::orders::TFrmBxFil;
namespace drv = nvx::testing;

namespace {

class BxFilTest : public nvx::testing::ReservasTest {
protected:
    // An unsent branch-order item; answers its NREG.
    qint64 itemFilial(int nped, const QString& nbook, int qtde, int qtbaixa = 0, const QString& baixa = QString(),
                      bool enviado = false)
    {
        const qint64 n = item("pedfil", nped, nbook, qtde, qtbaixa, baixa);
        exec("update pedfil set env = ? where nreg = ?", {enviado, n});
        return n;
    }
    void abreBx(const std::function<void(TFrmBxFil&)>& passos) { abre<TFrmBxFil>(QStringLiteral("TFrmBxFil"), passos); }
    static void escolhe(TFrmBxFil& f, const QString& filial)
    {
        f.EdtFilial->setCurrentIndex(f.EdtFilial->findData(filial));
    }
};

// 10 with 4 received gives back 6 to the ordering branch's QTPED and to the asked
// branch's RESERVA in both directions; sent and written-off items are never listed; the
// order states after cancelling all, some and the last open item.
TEST_P(BxFilTest, CancellingGivesBackBothBranchesAndSetsEachOrderState)
{
    for (const bool deste : {true, false}) {
        SCOPED_TRACE(deste ? "deste local" : "da filial");
        for (const char* t : {"delete from ctrped", "delete from pedfil", "delete from estoque", "delete from livros"})
            exec(t);
        for (const char* n : {"000001", "000002", "000003"})
            produto(QString::fromLatin1(n));
        for (const char* n : {"000001", "000002", "000003"})
            for (const char* f : {"001", "002"})
                estoque(QString::fromLatin1(n), QString::fromLatin1(f), 0, 20, 20);
        const QString ordena = deste ? QStringLiteral("001") : QStringLiteral("002");
        const QString pedida = deste ? QStringLiteral("002") : QStringLiteral("001");
        cabecalho(10, "X", "E", pedida, 1, ordena); // its one item cancelled: "C"
        const qint64 a = itemFilial(10, "000001", 10, 4);
        cabecalho(11, "X", "E", pedida, 2, ordena); // one cancelled, one left open: "E"
        const qint64 b = itemFilial(11, "000002", 2);
        itemFilial(11, "000003", 1);
        cabecalho(12, "X", "E", pedida, 3, ordena); // one received before, the last open one cancelled: "F"
        itemFilial(12, "000002", 1, 1, "T", true);
        const qint64 c = itemFilial(12, "000003", 3);
        cabecalho(14, "X", "E", pedida, 3, ordena); // sent, not yet received: never listed
        itemFilial(14, "000001", 5, 0, QString(), true);
        cabecalho(13, "X", "E", ordena, 3, pedida);      // the other direction: not listed here
        itemFilial(13, "000001", 7);
        abreBx([&](TFrmBxFil& f) {
            EXPECT_EQ(f.EdtFilial->findData(QStringLiteral("001")), -1); // the current branch is never offered
            escolhe(f, QStringLiteral("002"));
            EXPECT_EQ(f.LblFilial->text(), QStringLiteral("FILIAL CENTRO"));
            (deste ? f.DesteLocal : f.DaFilial)->setChecked(true);
            EXPECT_TRUE(f.EdtInicio->text().isEmpty());
            f.EdtData->setText(QStringLiteral("03/03/2024"));
            drv::click(f, QStringLiteral("BtnFiltrar"));
            EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")),
                      (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("11"), QStringLiteral("12")}));
            EXPECT_EQ(coluna(*f.Lista, QStringLiteral("qtde")).first(), QStringLiteral("6"));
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
        EXPECT_FALSE(scalar("select dtatual from ctrped where nped = 12").isNull());
        // The received quantity stays as it was.
        EXPECT_EQ(conta("select qtbaixa from pedfil where nreg = ?", {a}), 4);
        EXPECT_EQ(scalar("select baixa from pedfil where nreg = ?", {a}).toString(), QStringLiteral("0"));
        EXPECT_EQ(estoqueDe("qtped", "000001", ordena), 14);
        EXPECT_EQ(estoqueDe("reserva", "000001", pedida), 14);
        EXPECT_EQ(estoqueDe("reserva", "000001", ordena), 20);
        EXPECT_EQ(estoqueDe("qtped", "000001", pedida), 20);
        EXPECT_EQ(estoqueDe("qtped", "000002", ordena), 18);
        EXPECT_EQ(estoqueDe("reserva", "000003", pedida), 17);
        ui_.clearMessages();
    }
}

// Two workstations cancelling the same 50 branch-order items at once, in opposite
// orders: each item closed once, both branches given back its open quantity once.
TEST_P(BxFilTest, TwoWorkstationsCancellingTheSameItemsGiveEachBackOnce)
{
    produto("000001");
    estoque("000001", "001", 0, 500);
    estoque("000001", "002", 0, 0, 500);
    cabecalho(70, "X", "E", "002");
    QList<qint64> nregs;
    for (int i = 0; i < 50; ++i)
        nregs << itemFilial(70, "000001", 3, 1);
    std::vector<int> cancelados(2);
    const std::vector<std::string> erros = aoMesmoTempo(2, [&](db::Connection& c, int e) {
        QList<qint64> minhas = nregs;
        if (e == 1)
            std::reverse(minhas.begin(), minhas.end());
        cancelados[e] = orders::CancelaItensPedido(c, orders::TipoBaixa::Filial, minhas).cancelados;
    });
    for (const std::string& erro : erros)
        EXPECT_TRUE(erro.empty()) << erro;
    EXPECT_EQ(cancelados[0] + cancelados[1], 50);
    EXPECT_EQ(estoqueDe("qtped", "000001", QStringLiteral("001")), 400);
    EXPECT_EQ(estoqueDe("reserva", "000001", QStringLiteral("002")), 400);
    EXPECT_EQ(conta("select count(*) from pedfil where baixa = '0'"), 50);
    EXPECT_EQ(env(70), QStringLiteral("C"));
}

// The limit day is inclusive and the start date, when given, bounds the list.
TEST_P(BxFilTest, PeriodBoundsTheListInclusively)
{
    produto("000001");
    for (int dia : {1, 2, 3})
        cabecalho(20 + dia, "X", "E", "002", dia);
    for (int dia : {1, 2, 3})
        itemFilial(20 + dia, "000001", 1);
    abreBx([&](TFrmBxFil& f) {
        escolhe(f, QStringLiteral("002"));
        f.EdtInicio->setText(QStringLiteral("02/03/2024"));
        f.EdtData->setText(QStringLiteral("02/03/2024"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), QStringList{QStringLiteral("22")});
        f.EdtInicio->setText(QStringLiteral("xx"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(coluna(*f.Lista, QStringLiteral("nped")), (QStringList{QStringLiteral("21"), QStringLiteral("22")}));
    });
}

// The screen's messages: no branch, an unreadable end date, nothing found.
TEST_P(BxFilTest, BadCriteriaAreNamed)
{
    abreBx([&](TFrmBxFil& f) {
        drv::click(f, QStringLiteral("BtnFiltrar"));
        escolhe(f, QStringLiteral("002"));
        f.EdtData->setText(QStringLiteral("31/02/2024"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        f.EdtData->setText(QStringLiteral("01/03/2024"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_FALSE(f.Lista->BtnMTodos->isEnabled());
    });
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Selecione uma filial antes de continuar"), nvx::u8("Data inválida"),
                                        nvx::u8("Não existem pedidos abertos com estes critérios")}));
}

// An item cancelled or sent at another workstation after the listing is left alone,
// its stock untouched, and named.
TEST_P(BxFilTest, ItemClosedElsewhereIsLeftAloneAndNamed)
{
    produto("000001");
    produto("000002");
    estoque("000001", "001", 0, 10, 0);
    estoque("000001", "002", 0, 0, 10);
    estoque("000002", "001", 0, 10, 0);
    estoque("000002", "002", 0, 0, 10);
    cabecalho(30, "X", "E", "002");
    const qint64 a = itemFilial(30, "000001", 5);
    const qint64 b = itemFilial(30, "000002", 5);
    exec("update pedfil set env = ? where nreg = ?", {true, b});
    const orders::ResultadoBaixa r = orders::CancelaItensPedido(conn(), orders::TipoBaixa::Filial, {a, b});
    EXPECT_EQ(r.cancelados, 1);
    EXPECT_EQ(r.jaBaixados, QStringList{QStringLiteral("000002")});
    EXPECT_EQ(estoqueDe("qtped", "000002"), 10);
    EXPECT_EQ(estoqueDe("reserva", "000002", "002"), 10);
    EXPECT_EQ(estoqueDe("qtped", "000001"), 5);
    EXPECT_EQ(estoqueDe("reserva", "000001", "002"), 5);
    EXPECT_TRUE(scalar("select baixa from pedfil where nreg = ?", {b}).toString().trimmed().isEmpty());
    // Cancelled again: nothing moves twice.
    const orders::ResultadoBaixa de = orders::CancelaItensPedido(conn(), orders::TipoBaixa::Filial, {a});
    EXPECT_EQ(de.cancelados, 0);
    EXPECT_EQ(estoqueDe("qtped", "000001"), 5);
}

NVX_INSTANTIATE_DB_TEST(BxFilTest);

} // namespace
