// Quotes, reservations, supplier and branch orders saved from the buffers, a stored
// return to a supplier rewritten and a complementary invoice's prices carried into
// the earlier purchase. Both engines.
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/retratopedido.h"
#include "sales/pedido/tests/lancamentotest.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <set>

using namespace nvx;
using nvx::core::DM;

namespace {

// Fixture for the order-saving tests. Helpers fill the shared buffers AuxCtr (header) and AuxPed
// (items), grava() saves them, and the tests compare the stored tables with the buffers and with
// the order number kept in core::contexto().vNPED. That number decides what a save does: at 0 it
// creates an order, otherwise it rewrites the order with that number.
class GravaPedidoTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        // Saves write this name to USUARIO and, when the order is sent, to USAUTORIZA, so tests
        // that change it can tell which save stamped a column.
        core::principal().vUsuario = QStringLiteral("ANA");
        for (const char* p : {"000001", "000002", "000003", "000004"}) {
            produto(p);
            estoque(p, 10);
        }
        pedido("Orçamento", "O");
    }
    // Starts a fresh order of the given operation. The header buffer is reset before operacao()
    // fills it, vNPED goes to 0 so that the next save creates an order, and createDataSet() leaves
    // the item buffer empty. Tests call it again to switch operation halfway.
    void pedido(const char* nome, const char* op, const char* tipoCF = "CL", const char* cliforn = "C00001")
    {
        sales::IniciaAuxCtr();
        operacao(nome, "", tipoCF, op, cliforn);
        core::contexto().vNPED = 0;
        dm_->AuxPed.createDataSet();
    }
    // Saves with the note NOTAS and 2 instalments fixed, which is why tests expect those values in
    // OBS and PARC. The result is false when no order number could be had; other failures arrive
    // as exceptions, which tests catch with erroDe().
    bool grava(const char* op, const char* tabela, bool enviado, const char* fpg = "R$", double sinal = 0)
    {
        return sales::GravaPedido(QString::fromLatin1(op), QString::fromLatin1(fpg), QString::fromLatin1(tabela),
                                  QStringLiteral("NOTAS"), 2, sinal, enviado, false);
    }
    int nped() const { return core::contexto().vNPED; }
    // The current buffer row marked removed.
    void remove(int linha)
    {
        // The number counts visible rows. Once ST is E the filter hides the row, so the rows after
        // it move up by one: after remove(2) the former row 3 is row 2.
        dm_->AuxPed.setRecNo(linha);
        dm_->AuxPed.edit();
        dm_->AuxPed[QStringLiteral("ST")] = QStringLiteral("E");
        dm_->AuxPed.post();
    }
    // The buffer rows, removed ones included: product, mark, order and row number.
    QStringList buffer()
    {
        QStringList r;
        db::DataSet& p = dm_->AuxPed;
        // The filter hides rows marked E, so it is lifted for the walk and set again afterwards.
        // Leaving it off would change what later setRecNo() calls point at.
        p.setFiltered(false);
        for (p.first(); !p.eof(); p.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(p[QStringLiteral("NBOOK")].asString(), p[QStringLiteral("ST")].asString())
                     .arg(p[QStringLiteral("QTDE")].asInteger())
                     .arg(p[QStringLiteral("NPED")].asInteger())
                     .arg(p[QStringLiteral("NREG")].asInteger());
        p.setFiltered(true);
        return r;
    }
    // The stored rows of `tabela`: product, quantity, order and row number, by row number.
    QStringList linhas(const char* tabela)
    {
        // Row numbers grow with insertion, so ordering by NREG lists older rows first and new ones
        // last. In the text "000003 5 12 7" the row number is the fourth field, which tests pick
        // out with section(' ', 3).
        QStringList r;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select nbook, qtde, nped, nreg from %1 order by nreg").arg(QString::fromLatin1(tabela)));
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q[QStringLiteral("NBOOK")].asString())
                     .arg(q[QStringLiteral("QTDE")].asInteger())
                     .arg(q[QStringLiteral("NPED")].asInteger())
                     .arg(q[QStringLiteral("NREG")].asInteger());
        return r;
    }
    // Stores a supplier-order row directly and returns its row number. With nped 0 the row is
    // still waiting to be ordered; any other number means an order already owns it.
    qint64 listaAPedir(const char* nbook, int qtde, int nped = 0)
    {
        exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa) values (?, ?, ?, 0)"),
             {nped, QString::fromLatin1(nbook), qtde});
        return ultimoNreg("pedfor");
    }
    // A buffer item that came from the to-order row `nreg`.
    void itemDaLista(const char* nbook, int qtde, qint64 nreg)
    {
        item(nbook, qtde, 10, 6);
        // item() is expected to leave the buffer on the row it added, so this edit stamps that
        // row. The NREG set here is how the save finds the listed row again.
        dm_->AuxPed.edit();
        dm_->AuxPed[QStringLiteral("NREG")] = nreg;
        dm_->AuxPed.post();
    }
};

TEST_P(GravaPedidoTest, SentOrdersTakeTheirStateAndHoldStock)
{
    struct Caso {
        const char* nome;
        const char* op;
        const char* tabela;
        bool enviado;
        const char* env;        // CTRPED.ENV afterwards; null for none
        bool itemEnv;
        const char* baixa;      // BAIXA of the rows; null for none
        int reserva;            // RESERVA of the products afterwards
    };
    // A sent quote gets P in the header and R on its rows, a sent reservation gets E and leaves
    // its rows unmarked, and both raise the reserve from 10 to 12 for a quantity of 2. A quote
    // that isn't sent changes neither state nor stock.
    const Caso casos[] = {
        {"Orçamento", "O", "orc", true, "P", true, "R", 12},
        {"Reserva", "R", "reserva", true, "E", false, nullptr, 12},
        {"Orçamento", "O", "orc", false, nullptr, false, nullptr, 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + (c.enviado ? " enviado" : ""));
        // The cases share the same products, and a sent order leaves their reserve at 12, so it is
        // put back to 10 before each case.
        exec(QStringLiteral("update estoque set reserva=10"));
        pedido(c.nome, c.op);
        item("000001", 2, 10, 8);
        item("000002", 2, 20, 15);
        cabecalho("VENDEDOR", QStringLiteral("BIA"));
        ASSERT_TRUE(grava(c.op, c.tabela, c.enviado));
        const int n = nped();
        // The number is handed back through vNPED, not through the return value, so a positive
        // value here shows that the save stored the new order's number.
        ASSERT_GT(n, 0);
        db::Query h(&conn());
        h.setSql(QStringLiteral("select * from ctrped where nped=:n"));
        h.setParam(QStringLiteral("n"), n);
        h.open();
        ASSERT_FALSE(h.isEmpty());
        EXPECT_EQ(h[QStringLiteral("OP")].asString(), QString::fromLatin1(c.op));
        EXPECT_EQ(h[QStringLiteral("CLIFORN")].asString(), QStringLiteral("C00001"));
        EXPECT_EQ(h[QStringLiteral("USUARIO")].asString(), QStringLiteral("ANA"));
        EXPECT_EQ(h[QStringLiteral("FILIAL")].asString(), QStringLiteral("001"));
        EXPECT_EQ(h[QStringLiteral("OBS")].asString(), QStringLiteral("NOTAS"));
        EXPECT_EQ(h[QStringLiteral("VENDEDOR")].asString(), QStringLiteral("BIA"));
        EXPECT_EQ(h[QStringLiteral("ATUALIZAR")].asString(), QStringLiteral("S"));
        // PRIORI is filled for quotes and null for the reservation. The std::string makes this a
        // comparison of text; two bare const char* would compare addresses.
        EXPECT_EQ(h[QStringLiteral("PRIORI")].isNull(), c.op != std::string("O"));
        // The order value comes from the net prices, not the list prices: 2 × 8 + 2 × 15 = 46.
        EXPECT_DOUBLE_EQ(h[QStringLiteral("VLPED")].asFloat(), 46);
        EXPECT_EQ(h[QStringLiteral("ENV")].asString(), QString::fromLatin1(c.env ? c.env : ""));
        EXPECT_EQ(h[QStringLiteral("DTAUTORIZA")].isNull(), !c.enviado);
        EXPECT_EQ(h[QStringLiteral("USAUTORIZA")].asString(), c.enviado ? QStringLiteral("ANA") : QString());
        // ENV and BAIXA are tested in the where clause, so a count of 2 means both rows carry the
        // expected state. BAIXA needs its own "is null" text because comparing with null by =
        // matches no row.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from %1 where nped=? and env=? and qtbaixa=0 and %2")
                            .arg(QString::fromLatin1(c.tabela),
                                 c.baixa ? QStringLiteral("baixa='R'") : QStringLiteral("baixa is null")),
                        {n, c.itemEnv}),
                  2);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook in ('000001', '000002') and reserva=?"),
                        {c.reserva}),
                  2);
        // The buffer rows are the stored rows now.
        const QStringList guardadas = linhas(c.tabela).mid(linhas(c.tabela).size() - 2);
        ASSERT_EQ(guardadas.size(), 2);
        // After a save the buffer must carry mark A, the order number and the stored row number. A
        // second save relies on these to update the rows instead of inserting them again.
        EXPECT_EQ(buffer(), (QStringList{QStringLiteral("000001 A 2 %1 %2").arg(n).arg(guardadas[0].section(' ', 3)),
                                         QStringLiteral("000002 A 2 %1 %2").arg(n).arg(guardadas[1].section(' ', 3))}));
    }
}

TEST_P(GravaPedidoTest, ASecondSaveKeepsWhoSentItAndTheDownPayment)
{
    pedido("Reserva", "R");
    item("000001", 1, 10, 10);
    cabecalho("VLFRETE", 7.5);
    cabecalho("TRANSP", QStringLiteral("T0001"));
    ASSERT_TRUE(grava("R", "reserva", true, "EX"));
    const int n = nped();
    // The stamp is moved to a fixed past moment. If the second save stamped the order again,
    // DTAUTORIZA would show the current time instead of this one.
    exec(QStringLiteral("update ctrped set dtautoriza=? where nped=?"), {QDateTime(QDate(2026, 1, 5), QTime(9, 30)), n});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where fpg='EX' and parc=2 and vloutros=7.5 and transp='T0001'")),
              1);

    // The second save runs as another user and with another freight, payment form and number of
    // instalments, so a column that was overwritten shows it.
    core::principal().vUsuario = QStringLiteral("BIA");
    cabecalho("VLFRETE", 1.0);
    ASSERT_TRUE(sales::GravaPedido(QStringLiteral("R"), QStringLiteral("DO"), QStringLiteral("reserva"),
                                   QStringLiteral("OUTRAS"), 5, 0, true, false));
    EXPECT_EQ(nped(), n);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 1);
    db::Query h(&conn());
    h.setSql(QStringLiteral("select * from ctrped"));
    h.open();
    EXPECT_EQ(h[QStringLiteral("DTAUTORIZA")].asDateTime(), QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
    EXPECT_EQ(h[QStringLiteral("USAUTORIZA")].asString(), QStringLiteral("ANA"));
    // The payment form, instalments and freight stay as first saved (EX, 2 and 7.5) although the
    // second save passed DO and 5 with a freight of 1. The note is replaced, and USUARIO still
    // names the user who created the order.
    EXPECT_EQ(h[QStringLiteral("FPG")].asString(), QStringLiteral("EX"));
    EXPECT_EQ(h[QStringLiteral("PARC")].asInteger(), 2);
    EXPECT_DOUBLE_EQ(h[QStringLiteral("VLOUTROS")].asFloat(), 7.5);
    EXPECT_EQ(h[QStringLiteral("OBS")].asString(), QStringLiteral("OUTRAS"));
    EXPECT_EQ(h[QStringLiteral("USUARIO")].asString(), QStringLiteral("ANA"));
}

TEST_P(GravaPedidoTest, SavingAgainDeletesRemovedRowsUpdatesTheOthersAndAddsNewOnes)
{
    item("000001", 1, 10, 10);
    item("000002", 2, 10, 10);
    item("000003", 3, 10, 10);
    ASSERT_TRUE(grava("O", "orc", false));
    const int n = nped();
    const QStringList antes = linhas("orc");
    ASSERT_EQ(antes.size(), 3);

    // The second save has one row to delete, one to update, one untouched and one to insert, so
    // each kind of row change happens in the same save.
    remove(2);
    dm_->AuxPed.setRecNo(2); // 000003, now the second visible row
    dm_->AuxPed.edit();
    dm_->AuxPed[QStringLiteral("QTDE")] = 5;
    dm_->AuxPed.post();
    item("000004", 4, 10, 10);
    ASSERT_TRUE(grava("O", "orc", false));
    EXPECT_EQ(nped(), n);
    const QStringList depois = linhas("orc");
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(depois[0], antes[0]);
    // The changed row keeps its old row number, which shows that it was updated in place and not
    // deleted and inserted again.
    EXPECT_EQ(depois[1], QStringLiteral("000003 5 %1 %2").arg(n).arg(antes[2].section(' ', 3)));
    EXPECT_TRUE(depois[2].startsWith(QStringLiteral("000004 4 %1 ").arg(n)));
    // The removed row left the buffer too; the new one is marked stored.
    EXPECT_EQ(buffer().size(), 3);
    EXPECT_EQ(buffer()[2], QStringLiteral("000004 A 4 %1 %2").arg(n).arg(depois[2].section(' ', 3)));
}

// Buffer rows that still carry another order's number and row (copied from it) give
// this order rows of its own: the other order's rows are neither moved nor deleted.
TEST_P(GravaPedidoTest, RowsOfAnotherOrderAreNeverTakenOrDeleted)
{
    item("000001", 1, 10, 10);
    item("000002", 2, 10, 10);
    ASSERT_TRUE(grava("O", "orc", false));
    const int outro = nped();
    const QStringList antes = linhas("orc");
    // Only the order number is cleared. The buffer rows keep the first order's NPED and NREG, as
    // they would after copying an order.
    core::contexto().vNPED = 0;
    // This row's NREG still points at a stored row of the first order. Marked removed in the copy,
    // it must not lead to a delete there.
    remove(2);
    ASSERT_TRUE(grava("O", "orc", false));
    EXPECT_NE(nped(), outro);
    const QStringList depois = linhas("orc");
    // Two rows of the first order plus one new row: the removed item isn't written for the new
    // order, and the first order still has both of its own.
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(depois.mid(0, 2), antes);
    EXPECT_TRUE(depois[2].startsWith(QStringLiteral("000001 1 %1 ").arg(nped())));
}

TEST_P(GravaPedidoTest, ToOrderRowsBecomeSupplierOrderRowsOrGiveWayToBranchOrderRows)
{
    // Three listed rows: two free ones, and one that already belongs to order 900. The second is
    // later ordered with 6 instead of the listed 4, to show that the buffer's quantity wins.
    const qint64 a = listaAPedir("000001", 3), b = listaAPedir("000002", 4);
    // A to-order row another supplier order took over meanwhile is not ordered again:
    // the save names it and keeps nothing.
    const qint64 tomada = listaAPedir("000003", 5, 900);
    pedido("Pedido", "P", "FF", "ED0001");
    itemDaLista("000001", 3, a);
    itemDaLista("000002", 6, b);
    itemDaLista("000003", 5, tomada);
    const QStringList antes = linhas("pedfor");
    EXPECT_EQ(erroDe([&] { grava("P", "pedfor", false); }),
              QStringLiteral("Os itens a seguir já foram pedidos ou excluídos em outra estação: 000003"));
    // The refusal must come before anything is kept: the two free rows stay unordered and vNPED is
    // back at 0, so the next save still creates a new order.
    EXPECT_EQ(linhas("pedfor"), antes);
    EXPECT_EQ(nped(), 0);
    // Removing the refused item is enough to let the order through. The buffer row still carries
    // the NREG of the row owned by order 900, and that row must survive the save.
    remove(3);
    ASSERT_TRUE(grava("P", "pedfor", false));
    const int n = nped();
    // The listed rows turn into the order's rows: same NREG, new NPED. Nothing is inserted, so the
    // table still has three rows.
    EXPECT_EQ(linhas("pedfor"), (QStringList{QStringLiteral("000001 3 %1 %2").arg(n).arg(a),
                                             QStringLiteral("000002 6 %1 %2").arg(n).arg(b),
                                             QStringLiteral("000003 5 900 %1").arg(tomada)}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=? and filorigem='001'"), {n}), 2);

    // A branch order takes the listed quantities as rows of its own and deletes them.
    exec(QStringLiteral("delete from pedfor"));
    // Here the rows change table, from pedfor to pedfil, so they cannot keep their identity as in
    // a supplier order. The listed rows disappear and the buffer takes the row numbers given by
    // pedfil.
    const qint64 c = listaAPedir("000001", 2), d = listaAPedir("000002", 1);
    pedido("Ped Filial", "X", "FI", "002");
    itemDaLista("000001", 2, c);
    itemDaLista("000002", 1, d);
    ASSERT_TRUE(grava("X", "pedfil", false));
    EXPECT_EQ(linhas("pedfor"), QStringList());
    const QStringList filial = linhas("pedfil");
    ASSERT_EQ(filial.size(), 2);
    EXPECT_TRUE(filial[0].startsWith(QStringLiteral("000001 2 %1 ").arg(nped())));
    EXPECT_EQ(buffer()[1], QStringLiteral("000002 A 1 %1 %2").arg(nped()).arg(filial[1].section(' ', 3)));
}

TEST_P(GravaPedidoTest, ASentBranchOrderMovesStockTwice)
{
    // Only the first product has a stock row in branch 002, with 1 already reserved. The second
    // has none, so the test also covers a serving branch without a stock row.
    exec(QStringLiteral("insert into estoque (nbook, filial, disp, reserva, qtped) values ('000001', '002', 8, 1, 0)"));
    pedido("Ped Filial", "X", "FI", "002");
    item("000001", 3, 10, 10);
    item("000002", 2, 10, 10);
    // A value other than 0 in the stock's QTSEP lets the last check show that the order rows start
    // at 0 whatever the stock row holds.
    exec(QStringLiteral("update estoque set qtsep=4"));
    ASSERT_TRUE(grava("X", "pedfil", true));
    // On order in the branch that placed it, reserved in the branch that serves it.
    EXPECT_EQ(estoqueDe("000001", "qtped"), 3);
    EXPECT_EQ(estoqueDe("000002", "qtped"), 2);
    EXPECT_EQ(estoqueDe("000001", "reserva"), 0);
    // 1 already reserved plus 3 ordered gives 4. For the second product the row is created with
    // the 2 ordered. DISP stays at 8, since sending reserves goods without taking them out.
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook='000001' and filial='002'")), 4);
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque where nbook='000002' and filial='002'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook='000001' and filial='002'")), 8);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where env='E'")), 1);
    // Sending marks the header with E, while the branch order's rows keep ENV false.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfil where qtsep=0 and env=?"), {false}), 2);
}

TEST_P(GravaPedidoTest, AFailureAtTheThirdItemLeavesTheOrderAndTheBuffersAsBefore)
{
    // A product twice in a quote is refused by this index, so the third row fails.
    exec(QStringLiteral("create unique index teste_orc_produto on orc (nbook)"));

    // A new order: no header, no row, no stock, number back to 0.
    item("000001", 1, 10, 10);
    item("000002", 2, 10, 10);
    item("000001", 3, 10, 10);
    const QStringList novo = buffer();
    EXPECT_FALSE(erroDe([&] { grava("O", "orc", true); }).isEmpty());
    EXPECT_EQ(nped(), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);
    EXPECT_EQ(linhas("orc"), QStringList());
    EXPECT_EQ(conta(QStringLiteral("select sum(reserva) from estoque")), 0);
    // The buffer must be restored as well. Rows left with mark A and the number of an undone order
    // would make the next save look for rows that don't exist.
    EXPECT_EQ(buffer(), novo);

    // A stored order: header and rows as they were.
    remove(3);
    ASSERT_TRUE(grava("O", "orc", false));
    const int n = nped();
    const QStringList antes = linhas("orc");
    const double valor = scalar(QStringLiteral("select vlped from ctrped")).toDouble();
    // The failing save now combines a changed row, a removed row and a second 000001 that the
    // index refuses. The changed header total shows whether VLPED was touched.
    dm_->AuxPed.setRecNo(1);
    dm_->AuxPed.edit();
    dm_->AuxPed[QStringLiteral("QTDE")] = 9;
    dm_->AuxPed.post();
    remove(2);
    item("000001", 4, 10, 10);
    cabecalho("TOTALNF", 999.0);
    const QStringList marcado = buffer();
    EXPECT_FALSE(erroDe([&] { grava("O", "orc", true); }).isEmpty());
    EXPECT_EQ(nped(), n);
    EXPECT_EQ(linhas("orc"), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped where vlped=? and env is null and dtautoriza is null"),
                    {valor}),
              1);
    EXPECT_EQ(conta(QStringLiteral("select sum(reserva) from estoque")), 0);
    // What the user had typed is kept: the new quantity, the removal mark, the added item and the
    // header total are all still there, ready for another try.
    EXPECT_EQ(buffer(), marcado);
    EXPECT_DOUBLE_EQ(dm_->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 999);

    // Inside the caller's step the failure undoes only the order's part.
    exec(QStringLiteral("drop index teste_orc_produto"));
    // The index now covers product and quantity, so a product may appear twice as long as the
    // quantities differ. Two rows of 000001 with quantity 9 are refused.
    exec(QStringLiteral("create unique index teste_orc_produto on orc (nbook, qtde)"));
    {
        // The save runs inside a transaction that is already open. PostgreSQL refuses further
        // statements after an error until a rollback, at least to a savepoint, so the payment row
        // survives the commit only if the save undoes its own part alone.
        db::Transaction t(conn());
        exec(QStringLiteral("insert into axpgto (tipo, valor) values ('R$', 1)"));
        dm_->AuxPed.setRecNo(3);
        dm_->AuxPed.edit();
        dm_->AuxPed[QStringLiteral("QTDE")] = 9;
        dm_->AuxPed.post();
        EXPECT_FALSE(erroDe([&] { grava("O", "orc", false); }).isEmpty());
        t.commit();
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axpgto")), 1);
    EXPECT_EQ(linhas("orc"), antes);
}

// The order counter held by another workstation past the lock wait: no number, false,
// nothing written.
TEST_P(GravaPedidoTest, WithoutANumberNothingIsWritten)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine serves one workstation";
    item("000001", 1, 10, 10);
    const QStringList antes = buffer();
    // The counter row must exist first, because an update that matches no row locks nothing.
    exec(QStringLiteral("insert into proxcod (serie, ultimo) values ('CTRPED', 0)"));
    db::Connection outra;
    outra.open(tempDb().params());
    outra.beginTransaction();
    // Writing the same value back still locks the row until the transaction ends, which imitates a
    // workstation in the middle of taking a number.
    outra.exec(QStringLiteral("update proxcod set ultimo=ultimo where serie='CTRPED'"));
    // The short limit makes the save give up after 300 ms. The setting lasts for the whole
    // session, so it is raised again right after the save.
    exec(QStringLiteral("set lock_timeout = '300ms'"));
    EXPECT_FALSE(grava("O", "orc", true));
    exec(QStringLiteral("set lock_timeout = '10s'"));
    outra.rollback();
    EXPECT_EQ(nped(), 0);
    EXPECT_EQ(buffer(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 0);
}

TEST_P(GravaPedidoTest, ACallerPutsTheBuffersBackWhenItsOwnStepFails)
{
    item("000001", 1, 10, 10);
    const QStringList antes = buffer();
    {
        // The snapshot has to be taken before the save changes the number and the buffers. A
        // database rollback doesn't reach them, so restaura() puts them back once the transaction
        // is undone.
        sales::RetratoPedido retrato;
        db::Transaction t(conn());
        ASSERT_TRUE(grava("O", "orc", false));
        EXPECT_NE(buffer(), antes);
        t.rollback();
        retrato.restaura();
    }
    EXPECT_EQ(nped(), 0);
    EXPECT_EQ(buffer(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);
}

// Two workstations creating orders at once get distinct numbers, and each order has
// its own rows.
TEST_P(GravaPedidoTest, TwoWorkstationsCreatingOrdersAtOnceGetDistinctNumbers)
{
    // PostgreSQL is reached by database name and SQLite by file path, so the base passed to the
    // two stations depends on the engine.
    const QString base = isPostgres() ? tempDb().databaseName() : tempDb().params().file;
    std::vector<int> numeros;
    ASSERT_NO_FATAL_FAILURE(duasEstacoes(
        [&](int estacao) {
            return QStringList{isPostgres() ? QStringLiteral("pg") : QStringLiteral("sqlite"), base, QStringLiteral("15"),
                               QStringLiteral("3"), QStringLiteral("4"), QString::number(estacao == 0 ? 3 : 5),
                               QStringLiteral("pedido")};
        },
        numeros));
    // Each of the two stations creates 15 orders of 3 rows, hence 30 numbers and 90 rows. The set
    // drops duplicates, so equal sizes mean that no number was given twice.
    EXPECT_EQ(numeros.size(), 30u);
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), numeros.size());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 30);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 90);
    // The total of 90 would also fit one order with 2 rows and another with 4, so the rows are
    // counted per order too.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped c where (select count(*) from orc o where o.nped=c.nped)<>3")),
              0);
}

// A stored return to a supplier rewritten: purchase row 1 of 10 (5 of it returned by
// return row 2), stock 20.
class AlteracaoDevolucaoTest : public GravaPedidoTest {
protected:
    void SetUp() override
    {
        GravaPedidoTest::SetUp();
        operacao("Dev.Compra", "S", "FF", "8", "ED0001");
        // The number of the stored return makes the save a rewrite. Its item carries that row's
        // NREG and the mark A, so it counts as stored, and the difference is taken against the
        // stored 5.
        core::contexto().vNPED = 60;
        exec(QStringLiteral("update estoque set disp=20, consig=7"));
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, vlped) values (50, '6', 'ED0001', 100), "
                            "(60, '8', 'ED0001', 50)"));
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prlista, prunit) values "
                            "(50, '000001', 10, 5, 10, 10)"));
        compra_ = ultimoNreg("movfor");
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, nregant) values "
                            "(60, '000001', 5, 0, 10, 10, ?)"),
             {compra_});
        devolucao_ = ultimoNreg("movfor");
        dm_->AuxPed.createDataSet();
        item("000001", 3, 10, 10, "6", compra_);
        dm_->AuxPed.edit();
        dm_->AuxPed[QStringLiteral("NREG")] = devolucao_;
        dm_->AuxPed[QStringLiteral("ST")] = QStringLiteral("A");
        dm_->AuxPed.post();
    }
    QString purchase() { return linha(compra_); }
    // Gives a movement row as quantity/written off, followed by the mark if there is one: "10/10
    // 8" is settled whole and "10/3" is still open. A deleted row gives "-".
    QString linha(qint64 nreg)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("select qtde, qtbaixa, coalesce(baixa, '') as baixa from movfor where nreg=:n"));
        q.setParam(QStringLiteral("n"), nreg);
        q.open();
        if (q.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("%1/%2 %3")
            .arg(q[QStringLiteral("QTDE")].asInteger())
            .arg(q[QStringLiteral("QTBAIXA")].asInteger())
            .arg(q[QStringLiteral("BAIXA")].asString())
            .trimmed();
    }
    qint64 compra_ = 0, devolucao_ = 0;
};

TEST_P(AlteracaoDevolucaoTest, LoweringFiveToThreeGivesTwoBackToThePurchaseAndTheStock)
{
    nvx::testing::ScopedUi ui;
    ASSERT_TRUE(sales::GravaAlteracaoDevolucao(QStringLiteral("8")));
    EXPECT_EQ(linha(devolucao_), QStringLiteral("3/0"));
    // The difference is 3 - 5 = -2. The purchase goes from 5 written off to 3, the stock from 20
    // to 22, and the order value becomes 3 × 10 = 30. Consignment stock doesn't move for operation
    // 8.
    EXPECT_EQ(purchase(), QStringLiteral("10/3"));
    EXPECT_EQ(estoqueDe("000001", "disp"), 22);
    EXPECT_EQ(estoqueDe("000001", "consig"), 7);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctr where nped=60")).toDouble(), 30);

    // A new item settling the rest of the purchase marks it; removing the stored one
    // gives its 3 back.
    item("000001", 7, 10, 10, "6", compra_);
    remove(1);
    ASSERT_TRUE(sales::GravaAlteracaoDevolucao(QStringLiteral("8")));
    EXPECT_EQ(linha(devolucao_), QStringLiteral("-"));
    // 3 written off, plus 7 for the new row, less 3 for the removed one, gives 7. That is below
    // 10, so no mark remains. The stock follows the same differences: 22 - 7 + 3 = 18.
    EXPECT_EQ(purchase(), QStringLiteral("10/7"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor where nped=60 and qtde=7 and nregant=? and filial='001'"), {compra_}),
              1);
    EXPECT_EQ(estoqueDe("000001", "disp"), 18);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(AlteracaoDevolucaoTest, WriteOffRulesOfTheEarlierRow)
{
    struct Caso {
        const char* op;
        int qtbaixa;
        const char* baixa;
        int diferenca;
        const char* depois; // the purchase row afterwards
        int disp, consig;
    };
    // A positive difference means more goods returned: the write-off rises and the stock falls. In
    // the third case 5 - 7 would give -2, so the write-off stops at 0, yet the stock still
    // receives all 7.
    const Caso casos[] = {
        {"8", 5, nullptr, 5, "10/10 8", 15, 7}, // settled whole: marked
        {"8", 10, "8", -2, "10/8", 22, 7},      // open again
        {"8", 5, nullptr, -7, "10/0", 27, 7},   // never below 0
        {"7", 5, nullptr, 2, "10/7", 18, 5},    // a consignment return leaves consignment stock too
        {"Q", 5, nullptr, 2, "10/5", 20, 7},    // a symbolic return moves nothing
        {"8", 5, nullptr, 0, "10/5", 20, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.diferenca));
        // Each case starts from its own write-off and mark. An empty QVariant stores null, which
        // is how an open purchase row looks.
        exec(QStringLiteral("update movfor set qtbaixa=?, baixa=? where nreg=?"),
             {c.qtbaixa, c.baixa ? QVariant(QString::fromLatin1(c.baixa)) : QVariant(), compra_});
        exec(QStringLiteral("update estoque set disp=20, consig=7"));
        sales::AjustaBaixaAnterior(QString::fromLatin1(c.op), compra_, c.diferenca);
        sales::AjustaEstoqueDevolucao(QString::fromLatin1(c.op), QStringLiteral("000001"), c.diferenca);
        EXPECT_EQ(purchase(), QString::fromLatin1(c.depois));
        EXPECT_EQ(estoqueDe("000001", "disp"), c.disp);
        EXPECT_EQ(estoqueDe("000001", "consig"), c.consig);
    }
}

TEST_P(AlteracaoDevolucaoTest, AFailureUndoesEverythingAndNamesTheStep)
{
    // Without the stock table the save fails while working on the item, so changes already made to
    // the return and the purchase have to be undone.
    exec(QStringLiteral("drop table estoque"));
    nvx::testing::ScopedUi ui;
    // Unlike GravaPedido, this save doesn't let the error out: it shows one message naming the
    // step and the product, and returns false.
    EXPECT_FALSE(sales::GravaAlteracaoDevolucao(QStringLiteral("8")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.lastText().startsWith(
        QString::fromUtf8("Não foi possível gravar o pedido na operação: ITEM DO PEDIDO - 000001")))
        << ui.lastText().toStdString();
    EXPECT_EQ(linha(devolucao_), QStringLiteral("5/0"));
    EXPECT_EQ(purchase(), QStringLiteral("10/5"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlped from ctr where nped=60")).toDouble(), 50);
}

TEST_P(AlteracaoDevolucaoTest, AComplementCarriesItsPricesIntoTheEarlierPurchase)
{
    // The complement's item has quantity 0 and carries only amounts, which are shared over the
    // quantity of the earlier row: 2 / 4 adds 0.5 to the list price and 1.6 / 4 adds 0.4 to the
    // net price.
    exec(QStringLiteral("update movfor set qtde=4, prlista=10, prunit=8, vlvenda=32 where nreg=?"), {compra_});
    dm_->AuxPed.createDataSet();
    item("000001", 0, 2, 1.6, "6", compra_);
    {
        // Inside the caller's step: undone with it.
        db::Transaction t(conn());
        sales::AplicaComplementoPreco();
    }
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select prlista from movfor where nreg=?"), {compra_}).toDouble(), 10);
    {
        db::Transaction t(conn());
        sales::AplicaComplementoPreco();
        t.commit();
    }
    db::Query q(&conn());
    q.setSql(QStringLiteral("select prlista, prunit, vlvenda from movfor where nreg=:n"));
    q.setParam(QStringLiteral("n"), compra_);
    q.open();
    EXPECT_NEAR(q[QStringLiteral("PRLISTA")].asFloat(), 10.5, 1e-9);
    EXPECT_NEAR(q[QStringLiteral("PRUNIT")].asFloat(), 8.4, 1e-9);
    EXPECT_NEAR(q[QStringLiteral("VLVENDA")].asFloat(), 32.4, 1e-9);
    db::Query l(&conn());
    l.setSql(QStringLiteral("select list, sellpr, cadlocal, dtatual from livros where nbook='000001'"));
    l.open();
    // The product record follows the purchase: both of its prices take the new list price of 10.5,
    // and it is marked as changed locally today.
    EXPECT_NEAR(l[QStringLiteral("LIST")].asFloat(), 10.5, 1e-9);
    EXPECT_NEAR(l[QStringLiteral("SELLPR")].asFloat(), 10.5, 1e-9);
    EXPECT_EQ(l[QStringLiteral("CADLOCAL")].asString(), QStringLiteral("S"));
    EXPECT_EQ(l[QStringLiteral("DTATUAL")].asDate(), QDate::currentDate());

    // An earlier row without quantity has nothing to share the amounts over.
    exec(QStringLiteral("update movfor set qtde=0 where nreg=?"), {compra_});
    // With quantity 0 the shares would be a division by zero. The row is passed over without an
    // error, and its price stays at the 10.5 from the committed run.
    EXPECT_EQ(erroDe([] { sales::AplicaComplementoPreco(); }), QString());
    EXPECT_NEAR(scalar(QStringLiteral("select prlista from movfor where nreg=?"), {compra_}).toDouble(), 10.5, 1e-9);
}

NVX_INSTANTIATE_DB_TEST(GravaPedidoTest);
// The derived fixture is a suite of its own for GoogleTest and needs its own instantiation. It
// inherits the helpers of GravaPedidoTest but not its tests.
NVX_INSTANTIATE_DB_TEST(AlteracaoDevolucaoTest);

} // namespace
