/*
 * Runs separation, picking waves and conference against a database that each test fills with its
 * own orders. A separated quantity is held in three places, the order row (ORC or PEDFIL), the
 * picking row (AXITSEP) and the stock row (ESTOQUE), and the tests read them back after a call to
 * see that they moved together. Goods are separated by order or party through Separa, or by
 * product through ProximoPedido and then SeparaItemApanha. A conference compares counted goods
 * with what is separated and marks the order in CONF. The last two tests run these calls at the
 * same time on several connections.
 */
#include "shipping/separacao/separacao.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>

namespace nvx::shipping::separacao {
namespace {

// A branch "001" with two customers and a requesting branch "002", released orders
// and their stock rows; picking rows are written by the tests that need them.
class SeparacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // FATCONF is stored as off, but the tests hand that choice to Separa and AbrePedido as an
        // argument, so both settings can be tried without touching this row.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME, FATCONF) VALUES ('001', 'LIVRARIA NORVANE', ?)"), {false});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('C00001', 'C', 'ANA SOUZA'), "
                            "('C00002', 'C', 'BETO'), ('002', 'X', 'FILIAL CENTRO')"));
        // The user row must exist before US is opened. The wave closing test changes ADMIN later
        // and has to close and open US again for the new value to be loaded.
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('MARIA', ?)"), {true});
        dm_->US.open();
    }

    void pedido(int nped, const char* op, const char* env, const char* cliforn, const char* filial = "001",
                const char* conf = "")
    {
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, CONF, VENDEDOR, DTPED, DTAUTORIZA) "
                            "VALUES (?, ?, ?, ?, ?, ?, 'V1', '2026-12-01', '2026-12-01 10:00:00')"),
             {nped, QString::fromLatin1(op), QString::fromLatin1(env), QString::fromLatin1(cliforn),
              QString::fromLatin1(filial), QString::fromLatin1(conf)});
    }
    // Returns the generated NREG so that a test can follow one row even when an order holds the
    // same product twice. BAIXA defaults to 'R'; a test passes 'C' for a cancelled or sold-out
    // item, or a null variant for a branch order's item.
    qint64 item(const char* tabela, int nped, const char* nbook, int qtde, int qtsep = 0, int qtbaixa = 0,
                const QVariant& baixa = QStringLiteral("R"))
    {
        // A table name cannot be a bound parameter, so it is put into the text while the values
        // stay bound. The callers pass fixed names, ORC or PEDFIL.
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA) VALUES (?, ?, '001', ?, ?, ?, ?)")
                 .arg(QString::fromLatin1(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, qtsep, qtbaixa, baixa});
        return conn().lastInsertId(QString::fromLatin1(tabela), QStringLiteral("NREG")).toLongLong();
    }
    // QTSEP is the part of DISP already set aside, so what can still be taken is DISP less QTSEP:
    // with 2 and 1, one unit is left.
    void estoque(const char* nbook, int disp, int qtsep = 0)
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTSEP) VALUES (?, '001', ?, ?)"),
             {QString::fromLatin1(nbook), disp, qtsep});
    }
    // Writes one picking row for wave napanha and returns its IDSEP. SEPARADO is not set here, so
    // the row starts out as still waiting.
    qint64 apanha(int nped, const char* nbook, int qtde, int napanha, const char* cliforn = "C00001", int qtsep = 0)
    {
        exec(QStringLiteral("INSERT INTO AXITSEP (NPED, NBOOK, QTDE, QTSEP, NAPANHA, FILIAL, CLIFORN, NOMECLI, DTPED) "
                            "VALUES (?, ?, ?, ?, ?, '001', ?, 'CLIENTE', '2026-12-01')"),
             {nped, QString::fromLatin1(nbook), qtde, qtsep, napanha, QString::fromLatin1(cliforn)});
        return conn().lastInsertId(QStringLiteral("AXITSEP"), QStringLiteral("IDSEP")).toLongLong();
    }
    int qtsepItem(qint64 nreg, const char* tabela = "ORC")
    {
        return conta(QStringLiteral("select qtsep from %1 where nreg = ?").arg(QString::fromLatin1(tabela)), {nreg});
    }
    int qtsepEstoque(const char* nbook)
    {
        return conta(QStringLiteral("select qtsep from estoque where nbook = ? and filial = '001'"),
                     {QString::fromLatin1(nbook)});
    }
    // Gives quantity and tick in one string: "6/" is a row still open with 6 separated, "8/S" a
    // row that is complete.
    QString picking(qint64 idsep)
    {
        return conn().scalar(QStringLiteral("select qtsep from axitsep where idsep = ?"), {idsep}).toString() +
               QLatin1Char('/') + conn().scalar(QStringLiteral("select separado from axitsep where idsep = ?"), {idsep}).toString();
    }
    // The order number picks the rows here, so the party code, the third field, is left empty.
    // Working by party is the reverse: number 0 and a code.
    Resultado separa(int nped, const char* nbook, int q, bool fatConf = false, TipoPedido tipo = TipoPedido::Cliente)
    {
        return Separa(conn(), {tipo, nped, {}}, QString::fromLatin1(nbook), q, QStringLiteral("001"), fatConf);
    }
};

TEST_P(SeparacaoTest, SeparationFillsTheRowsInOrderAndTicksAndReopensThePickingRow)
{
    pedido(10, "O", "P", "C00001");
    const qint64 a = item("ORC", 10, "L00001", 3);
    const qint64 b = item("ORC", 10, "L00001", 5);
    const qint64 p = apanha(10, "L00001", 8, 1);
    estoque("L00001", 20);

    // The 6 units fill the first row up to its 3 and put the other 3 in the second, which asked
    // for 5. The single picking row covers both and shows 6 of 8, so it is not ticked yet.
    ASSERT_TRUE(separa(10, "L00001", 6).ok);
    EXPECT_EQ(qtsepItem(a), 3);
    EXPECT_EQ(qtsepItem(b), 3);
    EXPECT_EQ(picking(p), QStringLiteral("6/"));
    EXPECT_EQ(qtsepEstoque("L00001"), 6);

    // The rest of the open quantity completes the picking row; a return reopens it.
    ASSERT_TRUE(separa(10, "L00001", 2).ok);
    EXPECT_EQ(picking(p), QStringLiteral("8/S"));
    // Taking back one unit must also clear the tick, or the row would pass as complete with 7 of
    // 8.
    ASSERT_TRUE(separa(10, "L00001", -1).ok);
    EXPECT_EQ(picking(p), QStringLiteral("7/"));

    // A return larger than the first row's part empties it and takes the rest from the next.
    ASSERT_TRUE(separa(10, "L00001", -5).ok);
    // Seven units were left before this return. Five come off, the first row is emptied before the
    // second gives the rest, and the remaining 2 are all in the second row.
    EXPECT_EQ(qtsepItem(a), 0);
    EXPECT_EQ(qtsepItem(b), 2);
    EXPECT_EQ(picking(p), QStringLiteral("2/"));
    EXPECT_EQ(qtsepEstoque("L00001"), 2);
}

TEST_P(SeparacaoTest, AReturnOverTwoWavesTakesFromTheNewestAndNeverGoesBelowZero)
{
    pedido(10, "O", "P", "C00001");
    const qint64 a = item("ORC", 10, "L00001", 5);
    const qint64 w1 = apanha(10, "L00001", 2, 1);
    const qint64 w2 = apanha(10, "L00001", 3, 2);
    estoque("L00001", 9);

    ASSERT_TRUE(separa(10, "L00001", 5).ok);
    EXPECT_EQ(picking(w1), QStringLiteral("2/S"));
    EXPECT_EQ(picking(w2), QStringLiteral("3/S"));
    // Of the 4 units returned, wave 2 gives its 3 and wave 1 the last one, leaving 0 and 1. Both
    // rows lose their tick.
    ASSERT_TRUE(separa(10, "L00001", -4).ok);
    EXPECT_EQ(picking(w2), QStringLiteral("0/"));
    EXPECT_EQ(picking(w1), QStringLiteral("1/"));
    EXPECT_EQ(qtsepItem(a), 1);
    // The sum alone would not be enough: taking all 4 from wave 2 would leave -1 and 2, which also
    // add up to 1. The count of negative rows rules that out.
    EXPECT_EQ(conta(QStringLiteral("select sum(qtsep) from axitsep where nped = 10")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where qtsep < 0")), 0);
    EXPECT_EQ(qtsepEstoque("L00001"), 1);
}

TEST_P(SeparacaoTest, RefusalsShowTheFreshFiguresAndWriteNothing)
{
    pedido(10, "O", "P", "C00001", "001", "S");
    // Of the 4 ordered, 1 is separated and 1 already sold, so 2 are open and only 1 can be
    // returned. The cases below ask for 3 and for -2, one step past each limit.
    item("ORC", 10, "L00001", 4, 1, 1);
    item("ORC", 10, "L00002", 2);
    // An item with BAIXA 'C' must be refused with the same message as L00009, which is not in the
    // order at all.
    item("ORC", 10, "L00003", 2, 0, 0, QStringLiteral("C"));
    // L00002 gets no stock row, and its case expects this to count as nothing available, not as
    // unlimited stock.
    estoque("L00001", 2, 1);
    struct Caso {
        const char* nbook;
        int q;
        bool fatConf;
        QString erro;
    } casos[] = {
        {"L00009", 1, false, QStringLiteral("Este produto não consta como reservado ou está cancelado/esgotado")},
        {"L00003", 1, false, QStringLiteral("Este produto não consta como reservado ou está cancelado/esgotado")},
        {"L00001", 1, true, QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação")},
        {"L00001", 3, false,
         QStringLiteral("Código: L00001  Pedido: 4  Separado: 1  Vendido: 1\rNão foi possível separar o produto. Verifique.")},
        {"L00001", -2, false,
         QStringLiteral("Código: L00001  Pedido: 4  Separado: 1  Vendido: 1\rNão foi possível separar o produto. Verifique.")},
        {"L00001", 3, false, QString()}, // placeholder replaced below
        {"L00002", 1, false, QStringLiteral("Qtde maior que a disponível em estoque. Verifique.")},
    };
    // Open 2 of L00001 but the shelf holds 2 with 1 already separated: 2 is too many.
    casos[5] = {"L00001", 2, false, QStringLiteral("Qtde maior que a disponível em estoque. Verifique.")};
    for (const Caso& k : casos) {
        const Resultado r = separa(10, k.nbook, k.q, k.fatConf);
        EXPECT_FALSE(r.ok) << k.nbook << " " << k.q;
        EXPECT_EQ(r.erro, k.erro) << k.nbook << " " << k.q;
    }
    // Both totals must still be the 1 that was seeded, which shows that no refused call left a
    // partial write in the order rows or the stock.
    EXPECT_EQ(conta(QStringLiteral("select sum(qtsep) from orc")), 1);
    EXPECT_EQ(qtsepEstoque("L00001"), 1);

    // With the company flag off a conferred order is still separated; 0 changes nothing.
    EXPECT_TRUE(separa(10, "L00001", 0).ok);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtsep) from orc")), 1);
    // This takes the last free unit: 1 separated plus 1 equals the 2 on the shelf. Reaching the
    // limit exactly is allowed.
    EXPECT_TRUE(separa(10, "L00001", 1).ok);
    EXPECT_EQ(qtsepEstoque("L00001"), 2);
}

TEST_P(SeparacaoTest, OpeningAnOrderOrAPartyAndTheirRefusals)
{
    pedido(10, "O", "P", "C00001");
    pedido(11, "O", "", "C00001");
    pedido(12, "O", "F", "C00001");
    pedido(13, "O", "P", "C00001", "001", "S");
    // In a branch order FILIAL is the branch that asks, 002, and CLIFORN the one that supplies. It
    // is released with ENV 'E', where customer orders use 'P'.
    pedido(20, "X", "E", "001", "002");
    item("ORC", 10, "L00001", 3, 1, 1);
    item("ORC", 10, "L00002", 2);
    item("PEDFIL", 20, "L00001", 4, 0, 0, QVariant());

    // The header carries totals over the items: 3 + 2 ordered, 1 separated, 1 sold.
    const Abertura a = AbrePedido(conn(), TipoPedido::Cliente, 10, true);
    EXPECT_TRUE(a.erro.isEmpty());
    EXPECT_EQ(a.cab.nome, QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(a.cab.qtde, 5);
    EXPECT_EQ(a.cab.qtsep, 1);
    EXPECT_EQ(a.cab.qtbaixa, 1);
    ASSERT_EQ(a.itens.size(), 2);
    // Open quantity is ordered less separated less sold, 3 - 1 - 1 = 1. When the parts exceed the
    // order, as in 5 - 4 - 3, the result stops at 0 and does not turn negative.
    EXPECT_EQ(QtdeAberta(a.itens[0]), 1);
    EXPECT_EQ(QtdeAberta(5, 4, 3), 0);

    EXPECT_EQ(AbrePedido(conn(), TipoPedido::Cliente, 99, true).erro, QStringLiteral("Pedido não encontrado"));
    EXPECT_EQ(AbrePedido(conn(), TipoPedido::Cliente, 11, true).erro,
              QStringLiteral("Orçamento/Pedido em aberto ou Finalizado."));
    EXPECT_EQ(AbrePedido(conn(), TipoPedido::Cliente, 12, true).erro,
              QStringLiteral("Orçamento/Pedido em aberto ou Finalizado."));
    // The last argument closes conferred orders to separation. Order 13 is refused with it on and
    // opens with it off.
    EXPECT_EQ(AbrePedido(conn(), TipoPedido::Cliente, 13, true).erro,
              QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação."));
    EXPECT_TRUE(AbrePedido(conn(), TipoPedido::Cliente, 13, false).erro.isEmpty());

    // A branch order is found only in the branch mode, by its requesting branch.
    EXPECT_EQ(AbrePedido(conn(), TipoPedido::Cliente, 20, true).erro, QStringLiteral("Pedido não encontrado"));
    const Abertura f = AbrePedido(conn(), TipoPedido::Filial, 20, true);
    EXPECT_TRUE(f.erro.isEmpty());
    EXPECT_EQ(f.cab.nome, QStringLiteral("FILIAL CENTRO"));
    const Abertura pf = AbreParte(conn(), TipoPedido::Filial, QStringLiteral("002"));
    EXPECT_TRUE(pf.erro.isEmpty());
    EXPECT_EQ(pf.itens.size(), 1);
    estoque("L00001", 10);
    // No order number is given, only the requesting branch, and the 4 units still have to reach
    // the item of order 20.
    EXPECT_TRUE(Separa(conn(), {TipoPedido::Filial, 0, QStringLiteral("002")}, QStringLiteral("L00001"), 4,
                       QStringLiteral("001"), false)
                    .ok);
    EXPECT_EQ(conta(QStringLiteral("select qtsep from pedfil where nped = 20")), 4);

    const Abertura c = AbreParte(conn(), TipoPedido::Cliente, QStringLiteral("C00001"));
    EXPECT_TRUE(c.erro.isEmpty());
    EXPECT_EQ(c.itens.size(), 2); // order 13 has no items; 11 and 12 are not released
    // This customer exists but has no orders, so opening by party reports that nothing is pending,
    // not an unknown party.
    EXPECT_EQ(AbreParte(conn(), TipoPedido::Cliente, QStringLiteral("C00002")).erro,
              QStringLiteral("Não existem pendências para este cliente/filial"));
}

TEST_P(SeparacaoTest, SeparationByProductOffersTheWaitingOrdersInRowOrder)
{
    pedido(10, "O", "P", "C00001");
    pedido(11, "O", "P", "C00002");
    item("ORC", 10, "L00001", 2);
    const qint64 b = item("ORC", 11, "L00001", 1);
    const qint64 p1 = apanha(10, "L00001", 2, 3);
    const qint64 p2 = apanha(11, "L00001", 1, 3, "C00002");
    estoque("L00001", 0); // separation by product does not test the shelf
    // The current wave is found from the picking rows themselves; both rows here belong to wave 3.
    ASSERT_EQ(ApanhaAtual(conn(), QStringLiteral("001")), 3);

    // ProximoPedido only offers a row. The stock and the rows change when SeparaItemApanha is
    // called with the returned idsep, so a refused quantity, like 3 for a row of 2, leaves the
    // same row waiting.
    Espera e = ProximoPedido(conn(), 3, QStringLiteral("001"), QStringLiteral("L00001"));
    ASSERT_TRUE(e.achou);
    EXPECT_EQ(e.idsep, p1);
    EXPECT_EQ(SeparaItemApanha(conn(), p1, 3, QStringLiteral("001"), false).erro,
              QStringLiteral("A quantidade digitada é maior que a quantidade a separar"));
    ASSERT_TRUE(SeparaItemApanha(conn(), p1, 2, QStringLiteral("001"), false).ok);
    EXPECT_EQ(picking(p1), QStringLiteral("2/S"));

    // The first row is ticked by now, so the next offer is order 11. The item returned with it
    // must be that order's own ORC row, b.
    e = ProximoPedido(conn(), 3, QStringLiteral("001"), QStringLiteral("L00001"));
    ASSERT_TRUE(e.achou);
    EXPECT_EQ(e.idsep, p2);
    EXPECT_EQ(e.item.nreg, b);
    ASSERT_TRUE(SeparaItemApanha(conn(), p2, 1, QStringLiteral("001"), false).ok);
    // Stock shows 2 + 1 separated although DISP is 0, because the clerk already has the goods in
    // hand on this path.
    EXPECT_EQ(qtsepEstoque("L00001"), 3);
    EXPECT_EQ(ProximoPedido(conn(), 3, QStringLiteral("001"), QStringLiteral("L00001")).erro,
              QStringLiteral("Não existem pedidos aguardando este produto, nesta apanha"));

    // A waiting row whose item was separated by order meanwhile.
    const qint64 p3 = apanha(11, "L00001", 1, 3, "C00002");
    // The new picking row is unticked, but item b asked for 1 and has 1 separated, so nothing is
    // open. Offer and confirmation are separate calls and the item can change between them, so
    // both have to check it.
    EXPECT_EQ(ProximoPedido(conn(), 3, QStringLiteral("001"), QStringLiteral("L00001")).erro,
              QStringLiteral("Item já separado ou cancelado. Devolva ao estoque."));
    EXPECT_EQ(SeparaItemApanha(conn(), p3, 1, QStringLiteral("001"), false).erro,
              QStringLiteral("Item já separado ou cancelado. Devolva ao estoque."));
}

TEST_P(SeparacaoTest, ClosingAWaveOnlyForTheCurrentWaveAndForAdministrators)
{
    apanha(10, "L00001", 2, 1);
    apanha(10, "L00002", 2, 2);
    // Starts as true so that the check below proves that a refusal writes false into it.
    bool fechou = true;
    // Waves 1 and 2 are both open and the lower one is current, so closing 2 is refused and no
    // picking row may be ticked.
    EXPECT_EQ(FechaApanha(conn(), QStringLiteral("001"), 2, &fechou), QStringLiteral("Nr digitado diferente do esperado"));
    EXPECT_FALSE(fechou);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep where separado = 'S'")), 0);

    exec(QStringLiteral("update US set ADMIN = ?"), {false});
    dm_->US.close();
    dm_->US.open();
    // The wave number is right this time, so the user's missing ADMIN flag is the only reason left
    // for a refusal.
    EXPECT_EQ(FechaApanha(conn(), QStringLiteral("001"), 1), QStringLiteral("Usuário sem permissão para esta rotina."));
    exec(QStringLiteral("update US set ADMIN = ?"), {true});
    dm_->US.close();
    dm_->US.open();

    // Nothing was separated in this wave, so closing does not depend on its rows being complete.
    // Afterwards wave 2 becomes the current one and can be closed in turn.
    EXPECT_EQ(FechaApanha(conn(), QStringLiteral("001"), 1, &fechou), QStringLiteral("A apanha 1 foi fechada"));
    EXPECT_TRUE(fechou);
    EXPECT_EQ(ApanhaAtual(conn(), QStringLiteral("001")), 2);
    EXPECT_EQ(FechaApanha(conn(), QStringLiteral("001"), 2), QStringLiteral("A apanha 2 foi fechada"));
    EXPECT_EQ(FechaApanha(conn(), QStringLiteral("001"), 2),
              QStringLiteral("Não existe apanha aberta, que possa ser encerrada"));
}

TEST_P(SeparacaoTest, ConferenceCatchesASeparationMadeWhileCounting)
{
    // The order starts out as already conferred, to show that opening it again reports this and
    // that LimpaConferencia is what clears the mark.
    pedido(10, "O", "P", "C00001", "001", "S");
    pedido(11, "O", "", "C00001");
    item("ORC", 10, "L00001", 5, 3);
    item("ORC", 10, "L00002", 1);
    estoque("L00001", 9, 3);

    EXPECT_EQ(AbreConferencia(conn(), 99).erro, QStringLiteral("Pedido não encontrado"));
    EXPECT_EQ(AbreConferencia(conn(), 11).erro, QStringLiteral("Orçamento em aberto ou Pedido finalizado"));
    Conferencia cf = AbreConferencia(conn(), 10);
    ASSERT_TRUE(cf.erro.isEmpty());
    EXPECT_TRUE(cf.jaConferido);
    LimpaConferencia(conn(), 10);
    EXPECT_TRUE(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString().isEmpty());
    // L00002 is in the order but has nothing separated, so it does not appear among the goods to
    // count.
    EXPECT_EQ(cf.separados, (QMap<QString, int>{{QStringLiteral("L00001"), 3}}));

    // The 3 is the separated total known when counting began, and the map holds what was counted.
    // The total still agrees with the rows, so counting only 2 is a plain difference.
    ResultadoConferencia r = ConfereOrdem(conn(), 10, cf.arq, 3, {{QStringLiteral("L00001"), 2}});
    EXPECT_EQ(r.estado, EstadoConferencia::Diferente);

    // One more unit is separated after the conference was opened. The count of 3 matches the old
    // total, but the rows now hold 4, so the order must not be marked. The result returns the new
    // total, and the clerk can confirm once that is counted.
    ASSERT_TRUE(separa(10, "L00001", 1).ok);
    r = ConfereOrdem(conn(), 10, cf.arq, 3, {{QStringLiteral("L00001"), 3}});
    EXPECT_EQ(r.estado, EstadoConferencia::MaisSeparados);
    EXPECT_EQ(r.totalSeparado, 4);
    EXPECT_TRUE(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString().isEmpty());

    r = ConfereOrdem(conn(), 10, cf.arq, 4, {{QStringLiteral("L00001"), 4}});
    EXPECT_EQ(r.estado, EstadoConferencia::Conferido);
    EXPECT_EQ(scalar(QStringLiteral("select conf from ctrped where nped = 10")).toString(), QStringLiteral("S"));
}

// Three clerks take the last units of a product at once: by order twice and by
// product once. Neither the order's open quantity nor the shelf is exceeded.
TEST_P(SeparacaoTest, ClerksRacingForTheLastUnitsNeverExceedTheOrderOrTheShelf)
{
    // The order has 3 open and each clerk wants 2, so a second success would make 4. The shelf
    // holds 4 and would allow it, which leaves the order's limit as the one that must stop the
    // other two.
    pedido(10, "O", "P", "C00001");
    const qint64 a = item("ORC", 10, "L00001", 3);
    pedido(11, "O", "P", "C00002");
    const qint64 b = item("ORC", 11, "L00001", 10);
    const qint64 p = apanha(10, "L00001", 3, 1);
    estoque("L00001", 4);
    // The clerks run at the same time and may add to this together, so it has to be atomic.
    std::atomic<int> feitos{0};
    // Each clerk works on the connection handed in, and e tells them apart: number 2 goes by
    // product through the picking row, the others by order.
    const auto erros = aoMesmoTempo(3, [&](db::Connection& c, int e) {
        Resultado r = e == 2 ? SeparaItemApanha(c, p, 2, QStringLiteral("001"), false)
                             : Separa(c, {TipoPedido::Cliente, 10, {}}, QStringLiteral("L00001"), 2,
                                      QStringLiteral("001"), false);
        if (r.ok)
            ++feitos;
    });
    // Losing the race has to come back as an ordinary refusal in Resultado. An error reported for
    // a clerk fails the test even if the quantities are right.
    for (const auto& e : erros)
        EXPECT_EQ(e, "");
    EXPECT_EQ(feitos.load(), 1);
    EXPECT_EQ(qtsepItem(a), 2);

    // Now three by order for the shelf's last two units of another order.
    const auto erros2 = aoMesmoTempo(3, [&](db::Connection& c, int) {
        Separa(c, {TipoPedido::Cliente, 11, {}}, QStringLiteral("L00001"), 1, QStringLiteral("001"), false);
    });
    for (const auto& e : erros2)
        EXPECT_EQ(e, "");
    EXPECT_EQ(qtsepItem(b), 2);
    EXPECT_EQ(qtsepEstoque("L00001"), 4);
}

// With conferred orders closed to separation, a conference and a separation at once
// end either conferred with the separation refused, or caught with it done.
TEST_P(SeparacaoTest, AConferenceConfirmedWhileASeparationCommits)
{
    pedido(10, "O", "P", "C00001");
    // With 3 units open in the order and 7 free on the shelf, only the conference can cause the
    // separation to be refused.
    item("ORC", 10, "L00001", 5, 2);
    estoque("L00001", 9, 2);
    // Each variable is written by one of the two workers and read after both have ended, so
    // neither needs to be atomic.
    EstadoConferencia estado{};
    bool separou = false;
    const auto erros = aoMesmoTempo(2, [&](db::Connection& c, int e) {
        if (e == 0)
            estado = ConfereOrdem(c, 10, QStringLiteral("orc"), 2, {{QStringLiteral("L00001"), 2}}).estado;
        else
            separou = Separa(c, {TipoPedido::Cliente, 10, {}}, QStringLiteral("L00001"), 1, QStringLiteral("001"), true).ok;
    });
    for (const auto& e : erros)
        EXPECT_EQ(e, "");
    // Either worker may come first, so both outcomes are accepted. What must not happen is a
    // conferred order holding 3 separated units when 2 were counted. That would be possible if the
    // total were checked and CONF written without keeping the separation out in between.
    if (estado == EstadoConferencia::Conferido) {
        EXPECT_FALSE(separou);
        EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nped = 10")), 2);
    } else {
        EXPECT_EQ(estado, EstadoConferencia::MaisSeparados);
        EXPECT_TRUE(separou);
        EXPECT_EQ(conta(QStringLiteral("select qtsep from orc where nped = 10")), 3);
    }
}

// TEST_P only defines the test bodies; they run for the parameters supplied here.
NVX_INSTANTIATE_DB_TEST(SeparacaoTest);

} // namespace
} // namespace nvx::shipping::separacao
