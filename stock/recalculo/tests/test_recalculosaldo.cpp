#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "stock/recalculo/cruzachaves.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/produtosrecalculo.h"
#include "stock/recalculo/recalculosaldo.h"
#include "stock/recalculo/regrascontagem.h"
#include "stock/recalculo/tests/recalculotest.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <functional>

using nvx::stock::RecalculoSaldo;
using nvx::stock::RotinaRecalculo;

namespace {

const QString P1 = QStringLiteral("000001");

class RecalculoSaldoTest : public RecalculoTest {
protected:
    void SetUp() override
    {
        RecalculoTest::SetUp();
        produto(P1);
    }
    void recalcula(RotinaRecalculo r = RotinaRecalculo::Saldo, const QString& nbook = P1)
    {
        RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
        rec.recalcula(r, nbook);
        diretos_ = rec.vinculosDiretos();
    }
    int diretos_ = 0;
};

// One case of the rebuild: the movements written, the routine, the row it must leave
// and the links it must leave on the items the case names.
struct Caso {
    const char* nome;
    RotinaRecalculo rotina;
    std::function<void(RecalculoTest&, std::map<std::string, qint64>&)> monta;
    RecalculoTest::Linha esperada;
    // item name, table, BAIXA, QTBAIXA, NREGANT as an item name ("" for 0)
    struct Elo {
        const char* item;
        const char* tabela;
        const char* baixa;
        int qtbaixa;
        const char* nregant;
    };
    std::vector<Elo> elos;
    int diretos = 0;
};

using R = RotinaRecalculo;
using L = RecalculoTest::Linha;

std::vector<Caso> casos()
{
    return {
        {"no movements: a row of zeros", R::Saldo, [](RecalculoTest&, auto&) {}, L{}, {}},
        {"10 consigned then 4 returned",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 10);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", 10), "000001", 4, "5");
         },
         L{6, 0, 0, 0, 6},
         {{"csg", "movfor", "", 4, ""}, {"dev", "movfor", "", 0, "csg"}}},
        {"12 returned against 10 and 5",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["a"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 30), "000001", 10);
             n["b"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 5);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", 10), "000001", 12, "5");
         },
         L{3, 0, 0, 0, 3},
         {{"a", "movfor", "7", 10, ""}, {"b", "movfor", "", 2, ""}, {"dev", "movfor", "", 0, "b"}}},
        {"a return writes off the purchase its stored link names, of another supplier",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["cp"] = t.item("movfor", t.cabecalho("6", "E", "F00002", 20), "000001", 10);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", 10), "000001", 4, "6", n["cp"]);
         },
         L{6},
         {{"cp", "movfor", "", 4, ""}, {"dev", "movfor", "", 0, "cp"}}},
        {"a sale cancelled by -3",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["vd"] = t.item("movcli", t.cabecalho("2", "S", "C00001", 20), "000001", 3, "", 0, 0, "X", 1);
             n["cn"] = t.item("movcli", t.cabecalho("0", "S", "C00001", 10), "000001", -3, "2", n["vd"]);
         },
         L{},
         {{"vd", "movcli", "0", 3, ""}}},
        {"a return closed by an event send counts nothing in",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["dv"] = t.item("movcli", t.cabecalho("4", "E", "C00001", 20), "000001", 2);
             n["ev"] = t.item("movcli", t.cabecalho("E", "S", "C00001", 10), "000001", 2, "4");
         },
         L{-2, 0, 0, 0, 0, 0, 2},
         {{"dv", "movcli", "E", 2, ""}, {"ev", "movcli", "", 0, "dv"}}},
        {"a return closed by a sale counts in",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["dv"] = t.item("movcli", t.cabecalho("4", "E", "C00001", 20), "000001", 2);
             t.item("movcli", t.cabecalho("2", "S", "C00001", 10), "000001", 2, "4");
         },
         L{},
         {{"dv", "movcli", "2", 2, ""}}},
        {"a return the day after the limit is neither linked nor counted",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 10);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", -1), "000001", 4, "5");
         },
         L{10, 0, 0, 0, 10},
         {{"csg", "movfor", "", 0, ""}, {"dev", "movfor", "", 0, ""}}},
        {"drifted supplier links without a return are cleared, a symbolic return's kept",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 10, "", 0, 0, "7", 4);
             n["q"] = t.item("movfor", t.cabecalho("Q", "S", "F00001", 15), "000001", 3, "5", 0, 0, "X", 2);
             // An item of another branch under a header of this one: counted as stored.
             n["fora"] =
                 t.item("movfor", t.cabecalho("5", "E", "F00002", 12), "000001", 6, "", 0, 0, "7", 5, "002");
         },
         L{16, 0, 0, 0, 11},
         {{"csg", "movfor", "", 0, ""}, {"q", "movfor", "X", 2, ""}, {"fora", "movfor", "7", 5, ""}}},
        {"drifted customer links without a return are cleared, a future delivery's kept",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["ex"] = t.item("movcli", t.cabecalho("1", "S", "C00001", 20), "000001", 5, "", 0, 0, "3", 2);
             n["vd"] = t.item("movcli", t.cabecalho("2", "S", "C00001", 15), "000001", 1, "", 0, 0, "B", 1);
         },
         L{-6, 0, 0, 0, 0, 5},
         {{"ex", "movcli", "", 0, ""}, {"vd", "movcli", "B", 1, ""}}},
        {"to and from the deposit",
         R::Saldo,
         [](RecalculoTest& t, auto&) {
             t.item("movfil", t.cabecalho("9", "S", "DP", 20), "000001", 5);
             t.item("movfil", t.cabecalho("A", "E", "DP", 10), "000001", 2);
             t.item("movfil", t.cabecalho("A", "E", "002", 10), "000001", 7);
         },
         L{4, 3}},
        {"a settlement M against a symbolic return Q takes the consignment",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 10);
             n["m"] = t.item("movfor", t.cabecalho("M", "E", "F00001", 10), "000001", 10, "Q");
         },
         L{10, 0, 0, 0, 0},
         {{"csg", "movfor", "M", 10, ""}, {"m", "movfor", "", 0, "csg"}}},
        {"a credit sale settles the exam of its salesperson's customer",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             t.exec("insert into vendedor (codigo, cod_cliente) values ('V1', 'C00009')");
             n["ex"] = t.item("movcli", t.cabecalho("1", "S", "C00009", 20), "000001", 3);
             n["n"] = t.item("movcli", t.cabecalho("N", "S", "C00005", 10, "", QString(), "V1"), "000001", 3, "1");
         },
         L{-3},
         {{"ex", "movcli", "N", 3, ""}, {"n", "movcli", "", 0, "ex"}}},
        {"an event return settles the event's send",
         R::Saldo,
         [](RecalculoTest& t, auto& n) {
             n["ev"] = t.item("movcli", t.cabecalho("E", "S", "EV0001", 20), "000001", 5);
             t.item("movcli", t.cabecalho("F", "E", "C00001", 10, "EV0001"), "000001", 2, "E");
         },
         L{-3, 0, 0, 0, 0, 0, 3},
         {{"ev", "movcli", "", 2, ""}}},
        {"open orders and separations",
         R::Saldo,
         [](RecalculoTest& t, auto&) {
             t.ordem("reserva", "R", "E", "001", "C00001", "000001", 4, 1);
             t.ordem("reserva", "R", "", "001", "C00001", "000001", 9); // not sent
             t.ordem("orc", "O", "P", "001", "C00001", "000001", 2, 0, QStringLiteral("R"), 2);
             t.ordem("pedfil", "X", "E", "002", "001", "000001", 5);     // addressed here
             t.ordem("pedfor", "P", "E", "001", "F00001", "000001", 6, 2);
             t.ordem("pedfil", "X", "E", "001", "002", "000001", 3, 0, QStringLiteral("T")); // placed here
             t.ordem("pedfor", "P", "E", "001", "F00001", "000001", 6, 6, QStringLiteral("6")); // served
         },
         L{0, 0, 10, 7, 0, 0, 0, 2}},
        // The consignment and exam link rebuilds match by invoice.
        {"7 returned against 5 and 5 under one invoice",
         R::Consignacao,
         [](RecalculoTest& t, auto& n) {
             n["a"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 30), "000001", 5, "", 0, 100);
             n["b"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 5, "", 0, 100);
             n["c"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 20), "000001", 5, "", 0, 200);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", 10), "000001", 7, "5", 0, 100);
         },
         L{0, 0, 0, 0, 8},
         {{"a", "movfor", "7", 5, ""}, {"b", "movfor", "", 2, ""}, {"c", "movfor", "", 0, ""},
          {"dev", "movfor", "", 0, "b"}}},
        {"a settlement and a symbolic return of 10",
         R::Consignacao,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 30), "000001", 10, "", 0, 100);
             n["q"] = t.item("movfor", t.cabecalho("Q", "S", "F00001", 20), "000001", 10, "5");
             n["m"] = t.item("movfor", t.cabecalho("M", "E", "F00001", 10), "000001", 10, "5", 0, 100);
         },
         L{0, 0, 0, 0, 0},
         {{"csg", "movfor", "6", 10, ""}, {"m", "movfor", "", 0, "csg"}, {"q", "movfor", "6", 10, "csg"}}},
        {"a return without its invoice keeps its link and settles that item",
         R::Consignacao,
         [](RecalculoTest& t, auto& n) {
             n["csg"] = t.item("movfor", t.cabecalho("5", "E", "F00001", 30), "000001", 10, "", 0, 100);
             n["dev"] = t.item("movfor", t.cabecalho("7", "S", "F00001", 10), "000001", 4, "5", n["csg"], 999);
         },
         L{0, 0, 0, 0, 6},
         {{"csg", "movfor", "", 4, ""}, {"dev", "movfor", "", 0, "csg"}},
         1},
        {"an exam sale cancelled reopens its exam",
         R::Exame,
         [](RecalculoTest& t, auto& n) {
             n["ex"] = t.item("movcli", t.cabecalho("1", "S", "C00001", 30, "", QString(), "", 10), "000001", 5);
             n["vd"] = t.item("movcli", t.cabecalho("L", "S", "C00001", 20, "", QString(), "", 20), "000001", 2, "1",
                              0, 10);
             t.item("movcli", t.cabecalho("0", "S", "C00001", 10), "000001", -2, "L", 0, 20);
         },
         L{0, 0, 0, 0, 0, 5},
         {{"ex", "movcli", "", 0, ""}, {"vd", "movcli", "0", 2, "ex"}}},
        {"no exam items", R::Exame, [](RecalculoTest&, auto&) {}, L{}, {}},
    };
}

// The links a case names, as it says.
void confereElos(RecalculoTest& t, const Caso& c, std::map<std::string, qint64>& n)
{
    for (const Caso::Elo& e : c.elos) {
        SCOPED_TRACE(e.item);
        const RecalculoTest::Vinculo v = t.vinculo(e.tabela, n[e.item]);
        EXPECT_EQ(v.baixa, QLatin1String(e.baixa));
        EXPECT_EQ(v.qtbaixa, e.qtbaixa);
        EXPECT_EQ(v.nregant, *e.nregant ? n[e.nregant] : 0);
    }
}

// Each case on a fresh product row that has drifted: the row and the links as the
// case says, and a second rebuild changes nothing.
TEST_P(RecalculoSaldoTest, EachCaseLeavesTheRowAndTheLinksItSays)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"movcli", "movfor", "movfil", "ctr", "ctrped", "reserva", "orc", "pedfor", "pedfil",
                              "estoque", "vendedor"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
             "values ('000001', '001', 99, 99, 99, 99, 99, 99, 99, 99)");
        std::map<std::string, qint64> n;
        c.monta(*this, n);
        recalcula(c.rotina);
        Linha l = linha(P1);
        if (c.rotina == R::Consignacao || c.rotina == R::Exame) {
            // Only the family's column is rebuilt.
            EXPECT_EQ(c.rotina == R::Consignacao ? l.consig : l.exame,
                      c.rotina == R::Consignacao ? c.esperada.consig : c.esperada.exame);
            EXPECT_EQ(l.disp, 99);
        } else {
            EXPECT_EQ(l, c.esperada);
        }
        EXPECT_EQ(diretos_, c.diretos);
        confereElos(*this, c, n);
        recalcula(c.rotina);
        EXPECT_EQ(linha(P1), l);
    }
    EXPECT_EQ(conta("select count(*) from estoque where atualizar = 'S' and dtatu is not null"), 1);
}

// The general rebuild's cases in a batch beside a product without movements: the
// engine's sums and its choice of the products whose items are read leave the row and
// the links each case says (an event's party, a salesperson's customer, a settlement
// against a symbolic return found under its consignment).
TEST_P(RecalculoSaldoTest, EachCaseHoldsInABatch)
{
    const QString vizinho = QStringLiteral("000002");
    produto(vizinho);
    for (const Caso& c : casos()) {
        if (c.rotina != R::Saldo)
            continue;
        SCOPED_TRACE(c.nome);
        for (const char* t : {"movcli", "movfor", "movfil", "ctr", "ctrped", "reserva", "orc", "pedfor", "pedfil",
                              "estoque", "vendedor"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        std::map<std::string, qint64> n;
        c.monta(*this, n);
        RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
        ASSERT_EQ(rec.executa({P1, vizinho}, R::Saldo).falhas, QStringList());
        EXPECT_EQ(linha(P1), c.esperada);
        EXPECT_EQ(linha(vizinho), Linha{});
        confereElos(*this, c, n);
    }
}

// The row of a product without any stock row is created with its DI and stamped.
TEST_P(RecalculoSaldoTest, AMissingRowIsCreated)
{
    item("movcli", cabecalho("2", "S", "C00001"), "000001", 2, "R");
    recalcula();
    EXPECT_EQ(linha(P1).disp, -2);
    EXPECT_EQ(scalar("select di from estoque where nbook = '000001'").toString(), QStringLiteral("D"));
    for (R r : {R::Reserva, R::PedidoFornecedor, R::Consignacao, R::Exame}) {
        exec("delete from estoque");
        recalcula(r);
        EXPECT_EQ(conta("select count(*) from estoque"), 1);
    }
    // In a batch beside a product whose row is there: both rows written.
    exec("delete from estoque");
    produto(QStringLiteral("000002"));
    item("movcli", cabecalho("2", "S", "C00001"), "000002", 3, "R");
    exec("insert into estoque (nbook, filial, disp) values ('000002', '001', 40)");
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    ASSERT_EQ(rec.executa({P1, QStringLiteral("000002")}, R::Saldo).falhas, QStringList());
    EXPECT_EQ(linha(P1).disp, -2);
    EXPECT_EQ(linha(QStringLiteral("000002")).disp, -3);
}

// Over the whole branch a batch reads its products as the run's first reading of the
// branch found them; a product whose items are written under its code in two cases,
// and one without a stock row, come out as each rebuilt alone.
TEST_P(RecalculoSaldoTest, AWholeBranchBatchLeavesWhatEachProductAloneLeaves)
{
    if (!isPostgres())
        GTEST_SKIP() << "the first reading of the branch is the server's";
    const QString abc = QStringLiteral("ABC123"), p2 = QStringLiteral("000002");
    produto(abc);
    produto(p2);
    item("movfor", cabecalho("6", "E", "F00001"), "ABC123", 10);
    item("movcli", cabecalho("2", "S", "C00001"), "ABC123", 2, "R");
    item("movcli", cabecalho("2", "S", "C00001"), "abc123", 3, "R");
    item("movcli", cabecalho("2", "S", "C00001"), "000002", 1, "R");
    exec("insert into estoque (nbook, filial, disp) values ('ABC123', '001', 99)");
    RecalculoSaldo alone(conn(), QStringLiteral("001"), hoje_);
    alone.RecSdProduto(abc);
    alone.RecSdProduto(p2);
    const Linha sozinho = linha(abc), outro = linha(p2);
    exec("update estoque set disp = 99");
    exec("delete from estoque where nbook = '000002'");
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    rec.todaAFilial = true;
    rec.produtosPorTransacao = 2;
    ASSERT_EQ(rec.executa({p2, abc}, R::Saldo).falhas, QStringList());
    EXPECT_EQ(linha(abc), sozinho);
    EXPECT_EQ(linha(p2), outro);
    EXPECT_EQ(outro.disp, -1);
}

// Over the whole branch on the server a product of many items is read, linked and its
// links written before its row is held. Alone it leaves what its own rebuild leaves; a
// sale another workstation posts meanwhile makes it start again with its row held
// first, so the sale is in the row and in the links.
TEST_P(RecalculoSaldoTest, AProductOfManyItemsIsHeldOnlyForItsWrite)
{
    if (!isPostgres())
        GTEST_SKIP() << "several workstations share the server engine only";
    const QString p2 = QStringLiteral("000002");
    produto(p2);
    for (int i = 0; i < 4; ++i) {
        item("movcli", cabecalho("1", "S", "C00001"), "000001", 2);
        item("movcli", cabecalho("3", "E", "C00001"), "000001", 1, "1");
    }
    item("movfor", cabecalho("6", "E", "F00001"), "000001", 20);
    item("movcli", cabecalho("2", "S", "C00001"), "000002", 1, "R");
    exec("insert into estoque (nbook, filial, disp) values ('000001', '001', 99), ('000002', '001', 99)");
    RecalculoSaldo alone(conn(), QStringLiteral("001"), hoje_);
    alone.RecSdProduto(P1);
    const Linha sozinho = linha(P1);
    const auto vinculos = [this] { return conta("select sum(qtbaixa) from movcli where nbook = '000001'"); };
    const int baixados = vinculos();
    ASSERT_GT(baixados, 0);
    exec("update movcli set qtbaixa = 0, baixa = null");
    exec("update estoque set disp = 99");

    for (const bool vende : {false, true}) {
        SCOPED_TRACE(vende ? "a sale meanwhile" : "alone");
        RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
        rec.todaAFilial = true;
        rec.itensParaSozinho = 3;
        bool vendeu = false, travou = false;
        rec.aoTravar = [&] { travou = true; };
        rec.aoProgredir = [&](const nvx::stock::ProgressoRecalculo& p) {
            // The lone product's items read and linked, its row not held yet.
            if (!vende || vendeu || p.barra != 1100 || travou)
                return;
            vendeu = true;
            nvx::db::Connection outra;
            outra.open(tempDb().params());
            nvx::db::Transaction t(outra);
            outra.exec("insert into ctr (nped, op, es, cliforn, filial, dtped) values (9001, '2', 'S', 'C00001', "
                       "'001', ?)",
                       {QDateTime(hoje_.addDays(-1), QTime(10, 0))});
            outra.exec("insert into movcli (nped, nbook, qtde, opant, filial) values (9001, '000001', 3, '', '001')");
            outra.exec("update estoque set disp = disp - 3 where nbook = '000001' and filial = '001'");
            t.commit();
        };
        ASSERT_EQ(rec.executa({P1, p2}, R::Saldo).falhas, QStringList());
        EXPECT_EQ(vendeu, vende);
        if (!vende) {
            EXPECT_EQ(linha(P1), sozinho);
            EXPECT_EQ(vinculos(), baixados);
            continue;
        }
        const Linha vendida = linha(P1);
        EXPECT_EQ(vendida.disp, sozinho.disp - 3);
        EXPECT_EQ(vinculos(), baixados);
        // A rebuild alone now changes nothing: the sale is in.
        alone.RecSdProduto(P1);
        EXPECT_EQ(linha(P1), vendida);
    }
    EXPECT_EQ(linha(p2).disp, -1);
}

// A batch writes only the rows it changes: a row already right keeps its time and its
// export flag, unless it still holds a marketplace mark, which the rebuild clears; a
// drifted row beside them is written.
TEST_P(RecalculoSaldoTest, OnlyTheRowsThatDifferAreWritten)
{
    exec("alter table estoque add column ML integer");
    exec("insert into tab_mp (cod_mp, filial) values ('ML', '001')");
    const QStringList produtos{P1, QStringLiteral("000002"), QStringLiteral("000003")};
    for (const QString& p : produtos) {
        if (p != P1)
            produto(p);
        item("movcli", cabecalho("2", "S", "C00001"), p.toLatin1().constData(), 2);
    }
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    ASSERT_EQ(rec.executa(produtos, R::Saldo).falhas, QStringList());
    const QDateTime antes(hoje_.addDays(-3), QTime(9, 0));
    exec("update estoque set atualizar = 'N', dtatu = ?", {antes});
    exec("update estoque set ml = 1 where nbook = '000002'");
    exec("update estoque set disp = 40 where nbook = '000003'");
    ASSERT_EQ(rec.executa(produtos, R::Saldo).falhas, QStringList());
    for (const QString& p : produtos)
        EXPECT_EQ(linha(p).disp, -2) << p.toStdString();
    EXPECT_EQ(scalar("select atualizar from estoque where nbook = '000001'").toString(), QStringLiteral("N"));
    EXPECT_EQ(scalar("select dtatu from estoque where nbook = '000001'").toDateTime(), antes);
    EXPECT_TRUE(scalar("select ml from estoque where nbook = '000002'").isNull());
    EXPECT_EQ(conta("select count(*) from estoque where atualizar = 'S' and dtatu > ?", {antes}), 2);
}

// The reservation mode and the general rebuild count RESERVA and QTPED by one rule.
TEST_P(RecalculoSaldoTest, ReservationAndOrderModesCountAsTheGeneralRebuild)
{
    ordem("reserva", "R", "E", "001", "C00001", "000001", 4, 1);
    ordem("reserva", "R", "", "001", "C00001", "000001", 9);
    ordem("pedfor", "P", "E", "001", "F00001", "000001", 6, 2);
    exec("insert into estoque (nbook, filial, reserva, qtped, disp) values ('000001', '001', 50, 50, 7)");
    recalcula(R::Reserva);
    recalcula(R::PedidoFornecedor);
    const Linha l = linha(P1);
    EXPECT_EQ(l.reserva, 3);
    EXPECT_EQ(l.qtped, 4);
    EXPECT_EQ(l.disp, 7);
    recalcula();
    EXPECT_EQ(linha(P1).reserva, 3);
    EXPECT_EQ(linha(P1).qtped, 4);
}

// Random movements of every kind on a few products, with links stored at random: each
// product rebuilt, the rows equal the set-based reckoning of the same rules over the
// rebuilt links, and a second rebuild changes no row and no link.
TEST_P(RecalculoSaldoTest, RowsEqualTheSetBasedReckoning)
{
    QRandomGenerator r(42);
    const char* ops[] = {"1", "2", "3", "4", "5", "6", "7", "8", "E", "F", "L", "M", "N", "Q", "T", "I", "0", "U"};
    const char* opants[] = {"", "1", "2", "5", "E", "Q", "R", "O", "L", "6", "M", "4"};
    const char* partes[] = {"C00001", "C00002", "F00001", "DP", "002"};
    for (int p = 2; p <= 5; ++p)
        produto(QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')));
    QList<qint64> nregs;
    for (int i = 0; i < 400; ++i) {
        const char* op = ops[r.bounded(int(std::size(ops)))];
        const char* tab = r.bounded(3) == 0 ? "movfor" : (r.bounded(4) == 0 ? "movfil" : "movcli");
        const char* es = r.bounded(2) ? "E" : "S";
        const qint64 nped = cabecalho(op, es, partes[r.bounded(5)], r.bounded(40) - 2, r.bounded(6) == 0 ? "EV0001" : "",
                                      r.bounded(20) == 0 ? QStringLiteral("Retorno Simbólico de Evento") : QString());
        const QByteArray nbook = QStringLiteral("%1").arg(int(r.bounded(5)) + 1, 6, 10, QLatin1Char('0')).toLatin1();
        const int qtde = (QLatin1String(op) == QLatin1String("0") ? -1 : 1) * (int(r.bounded(6)) + 1);
        const qint64 ant = nregs.isEmpty() || r.bounded(2) ? 0 : nregs[r.bounded(int(nregs.size()))];
        nregs << item(tab, nped, nbook.constData(), qtde, opants[r.bounded(int(std::size(opants)))], ant,
                      r.bounded(3), r.bounded(3) ? QVariant() : QVariant(QStringLiteral("E")), int(r.bounded(3)));
    }
    for (int i = 0; i < 30; ++i) {
        const QByteArray nbook = QStringLiteral("%1").arg(int(r.bounded(5)) + 1, 6, 10, QLatin1Char('0')).toLatin1();
        const char* tabs[] = {"reserva", "orc", "pedfor", "pedfil"};
        ordem(tabs[r.bounded(4)], "R", r.bounded(2) ? "E" : "", r.bounded(3) ? "001" : "002",
              r.bounded(2) ? "001" : "C00001", nbook.constData(), int(r.bounded(5)) + 1, int(r.bounded(2)),
              r.bounded(2) ? QVariant(QStringLiteral("R")) : QVariant(), int(r.bounded(3)));
    }
    // Rebuilt in batches of two read by their ranges of codes; the second rebuild below
    // reads by the codes themselves and must find nothing to change.
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    rec.todaAFilial = true;
    rec.produtosPorTransacao = 2;
    QStringList produtos;
    for (int p = 1; p <= 5; ++p)
        produtos << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
    ASSERT_EQ(rec.executa(produtos, R::Saldo).falhas, QStringList());
    exec("create table saldo_conjunto (nbook varchar(6), disp integer, dp integer, reserva integer, qtped integer, "
         "consig integer, exame integer, ev integer, qtsep integer, filial varchar(3) default '001')");
    nvx::stock::GravaSaldosConjunto(conn(), QStringLiteral("001"), hoje_, QStringLiteral("saldo_conjunto"));
    const QString vinculos = QStringLiteral("select nreg, baixa, qtbaixa, nregant from movcli union all "
                                            "select nreg, baixa, qtbaixa, nregant from movfor order by 1");
    auto le = [this](const QString& sql) {
        QStringList r;
        QSqlQuery& q = conn().select(sql);
        while (q.next())
            r << q.value(0).toString() + q.value(1).toString().trimmed() + q.value(2).toString() + q.value(3).toString();
        q.finish();
        return r;
    };
    const QStringList antes = le(vinculos);
    for (const QString& p : produtos) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(linha(p), linha(p, "saldo_conjunto"));
    }
    RecalculoSaldo porCodigo(conn(), QStringLiteral("001"), hoje_);
    porCodigo.executa(produtos, R::Saldo);
    EXPECT_EQ(le(vinculos), antes);
    for (const QString& p : produtos)
        EXPECT_EQ(linha(p), linha(p, "saldo_conjunto")) << p.toStdString();

    // A product inside a batch's range that the list leaves out is read and left alone.
    exec("update estoque set disp = 999 where nbook = '000003'");
    ASSERT_EQ(rec.executa({QStringLiteral("000002"), QStringLiteral("000004")}, R::Saldo).falhas, QStringList());
    EXPECT_EQ(linha(QStringLiteral("000003")).disp, 999);
    EXPECT_EQ(le(vinculos), antes);
}

// A batch sums in the engine the products whose links only need their reset and reads
// the items of the others: on random movements of every kind, some products with only
// items that write nothing off, some with returns and cancellations but no stored link
// (found or not by party and event), some with stored links too, credit sales, items
// and headers of another branch, links drifted at random, the batches leave every link
// and row exactly as each product rebuilt alone.
TEST_P(RecalculoSaldoTest, ABatchLeavesWhatEachProductRebuiltAloneLeaves)
{
    QRandomGenerator r(7);
    exec("insert into vendedor (codigo, cod_cliente) values ('V1', 'C00002')");
    const char* todas[] = {"1", "2", "3", "4", "5", "6", "7", "8", "E", "F", "L", "M", "N", "Q", "T", "I", "0", "U"};
    // Operations that find nothing to write off when they carry no earlier operation.
    const char* semBaixa[] = {"1", "2", "5", "6", "Q", "U", "I"};
    const char* opants[] = {"", "1", "2", "5", "E", "Q", "R", "L", "6", "M", "4", "N"};
    const char* partes[] = {"C00001", "C00002", "F00001", "F00002"};
    QStringList produtos;
    // Few items a product, so that what a product's links need is told product by product.
    constexpr int Produtos = 60;
    for (int p = 1; p <= Produtos; ++p) {
        produtos << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
        if (p > 1)
            produto(produtos.last());
    }
    QList<qint64> nregs;
    for (int i = 0; i < 300; ++i) {
        const int p = int(r.bounded(Produtos));
        const bool simples = p < 15;
        const char* op = simples ? semBaixa[r.bounded(int(std::size(semBaixa)))] : todas[r.bounded(int(std::size(todas)))];
        const char* tab = r.bounded(3) == 0 ? "movfor" : (r.bounded(8) == 0 ? "movfil" : "movcli");
        const qint64 nped = cabecalho(op, r.bounded(2) ? "E" : "S", partes[r.bounded(4)], r.bounded(40) - 2,
                                      r.bounded(8) == 0 ? "C00001" : "", QString(), r.bounded(3) == 0 ? "V1" : "",
                                      r.bounded(3), r.bounded(10) == 0 ? "002" : "001");
        const int qtde = (QLatin1String(op) == QLatin1String("0") ? -1 : 1) * (int(r.bounded(6)) + 1);
        const qint64 ant = p < 40 || nregs.isEmpty() || r.bounded(2) ? 0 : nregs[r.bounded(int(nregs.size()))];
        const char* opant = simples ? "" : opants[r.bounded(int(std::size(opants)))];
        const QVariant baixa = r.bounded(3) ? QVariant() : QVariant(QLatin1String(r.bounded(2) ? "7" : "B"));
        nregs << item(tab, nped, produtos[p].toLatin1().constData(), qtde, opant, ant, r.bounded(3), baixa,
                      int(r.bounded(3)), r.bounded(10) == 0 ? "002" : "001");
    }
    struct Elo {
        qint64 nreg;
        QVariant baixa, qtbaixa, nregant;
    };
    const char* tabelas[] = {"movfor", "movcli"};
    auto elos = [&] {
        std::vector<std::vector<Elo>> v;
        for (const char* t : tabelas) {
            v.emplace_back();
            QSqlQuery& q = conn().select(
                QStringLiteral("select nreg, baixa, qtbaixa, nregant from %1 order by nreg").arg(QLatin1String(t)));
            while (q.next())
                v.back().push_back({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3)});
            q.finish();
        }
        return v;
    };
    auto linhas = [&] {
        std::vector<Linha> v;
        for (const QString& p : produtos)
            v.push_back(linha(p));
        return v;
    };
    const auto derivados = elos();
    RecalculoSaldo sozinho(conn(), QStringLiteral("001"), hoje_);
    for (const QString& p : produtos)
        sozinho.RecSdProduto(p);
    const auto esperados = elos();
    const std::vector<Linha> esperadas = linhas();

    for (bool faixa : {false, true}) {
        SCOPED_TRACE(faixa ? "read by ranges of codes" : "read by codes");
        for (size_t t = 0; t < std::size(tabelas); ++t)
            for (const Elo& e : derivados[t])
                exec(QStringLiteral("update %1 set baixa = ?, qtbaixa = ?, nregant = ? where nreg = ?")
                         .arg(QLatin1String(tabelas[t])),
                     {e.baixa, e.qtbaixa, e.nregant, e.nreg});
        exec("update estoque set disp = 99, dp = 99, consig = 99, exame = 99, ev = 99");
        RecalculoSaldo lotes(conn(), QStringLiteral("001"), hoje_);
        lotes.produtosPorTransacao = 5;
        lotes.todaAFilial = faixa;
        // Over the whole branch the products of more than three items in a table go
        // alone, between batches of the others; on the server a batch is also cut
        // before its items pass eight.
        lotes.itensParaSozinho = 3;
        lotes.itensPorTransacao = 8;
        ASSERT_EQ(lotes.executa(produtos, R::Saldo).falhas, QStringList());
        const auto obtidos = elos();
        for (size_t t = 0; t < std::size(tabelas); ++t) {
            ASSERT_EQ(obtidos[t].size(), esperados[t].size());
            for (size_t i = 0; i < obtidos[t].size(); ++i) {
                const Elo &o = obtidos[t][i], &e = esperados[t][i];
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(tabelas[t])).arg(o.nreg).toStdString());
                EXPECT_EQ(o.baixa.toString().trimmed(), e.baixa.toString().trimmed());
                EXPECT_EQ(o.qtbaixa.toInt(), e.qtbaixa.toInt());
                EXPECT_EQ(o.nregant.toLongLong(), e.nregant.toLongLong());
            }
        }
        EXPECT_EQ(linhas(), esperadas);
    }
}

// The counting rules as the posting reads them where the two texts disagree.
TEST_P(RecalculoSaldoTest, CountingRulesFollowThePostingWhereTheTextsDisagree)
{
    using nvx::stock::ItemContado;
    using nvx::stock::SomaColunas;
    using nvx::stock::TabelaMovimento;
    struct Regra {
        const char* nome;
        TabelaMovimento t;
        ItemContado i;
        int disp;
    };
    const Regra regras[] = {
        {"a purchase settling a consignment leaves DISP", TabelaMovimento::Fornecedor,
         {QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("E"), {}, {}, {}, {}, 4}, 0},
        {"an exit settling a consignment counts once", TabelaMovimento::Fornecedor,
         {QStringLiteral("8"), QStringLiteral("5"), QStringLiteral("S"), {}, {}, {}, {}, 4}, -4},
        {"a settlement M leaves DISP", TabelaMovimento::Fornecedor,
         {QStringLiteral("M"), QString(), QStringLiteral("E"), {}, {}, {}, {}, 4}, 0},
        {"a purchase against a purchase leaves DISP", TabelaMovimento::Fornecedor,
         {QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("E"), {}, {}, {}, {}, 4}, 0},
        {"a complementary invoice to a customer moves nothing", TabelaMovimento::Cliente,
         {QStringLiteral("U"), QString(), QStringLiteral("S"), {}, {}, {}, {}, 4}, 0},
        {"a plain purchase comes in", TabelaMovimento::Fornecedor,
         {QStringLiteral("6"), QString(), QStringLiteral("E"), {}, {}, {}, {}, 4}, 4},
        {"an exam sale through a sale leaves DISP", TabelaMovimento::Cliente,
         {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("S"), {}, {}, {}, {}, 4}, 0},
    };
    for (const Regra& g : regras) {
        SCOPED_TRACE(g.nome);
        SomaColunas s;
        nvx::stock::ContaItem(g.t, g.i, s);
        EXPECT_EQ(s.disp, g.disp);
    }
}

// A trigger refusing the row of the third product of a run: the first two rebuilt, the
// third exactly as it was (links and row), the rest rebuilt, the failure listed.
TEST_P(RecalculoSaldoTest, AFailedProductIsLeftAsItWasAndTheRunGoesOn)
{
    QStringList produtos;
    std::vector<qint64> consignacoes;
    for (int p = 1; p <= 5; ++p) {
        const QString nbook = QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
        if (p > 1)
            produto(nbook);
        produtos << nbook;
        consignacoes.push_back(
            item("movfor", cabecalho("5", "E", "F00001", 20), nbook.toLatin1().constData(), 10, "", 0, 0, "7", 10));
        item("movfor", cabecalho("7", "S", "F00001", 10), nbook.toLatin1().constData(), 4, "5");
        exec("insert into estoque (nbook, filial, disp, consig) values (?, '001', 50, 50)", {nbook});
    }
    if (isPostgres()) {
        exec("create function falha_estoque() returns trigger as $$ begin "
             "if new.nbook = '000003' then raise exception 'falha'; end if; return new; end $$ language plpgsql");
        exec("create trigger falha_estoque before update on estoque for each row execute function falha_estoque()");
    } else {
        exec("create trigger falha_estoque before update on estoque when new.nbook = '000003' "
             "begin select raise(abort, 'falha'); end");
    }
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    const nvx::stock::ResultadoRecalculo r = rec.executa(produtos, R::Saldo);
    EXPECT_EQ(r.recalculados, 4);
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_TRUE(r.falhas[0].startsWith(QStringLiteral("000003: ")));
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        const bool falhou = p == 2;
        EXPECT_EQ(linha(produtos[p]).disp, falhou ? 50 : 6);
        EXPECT_EQ(linha(produtos[p]).consig, falhou ? 50 : 6);
        const Vinculo v = vinculo("movfor", consignacoes[p]);
        EXPECT_EQ(v.baixa, falhou ? QStringLiteral("7") : QString());
        EXPECT_EQ(v.qtbaixa, falhou ? 10 : 4);
    }
    EXPECT_FALSE(conn().inTransaction());
}

// A run stopped between products keeps what was done and touches nothing after.
TEST_P(RecalculoSaldoTest, AStoppedRunKeepsWhatWasDone)
{
    QStringList produtos{P1, QStringLiteral("000002")};
    produto(QStringLiteral("000002"));
    for (const QString& p : produtos)
        exec("insert into estoque (nbook, filial, disp) values (?, '001', 5)", {p});
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    rec.produtosPorTransacao = 1;
    int feitos = 0;
    rec.aoTerminarProduto = [&](int f, const QString&) { feitos = f; };
    rec.interromper = [&] { return feitos >= 1; };
    const auto r = rec.executa(produtos, R::Saldo);
    EXPECT_TRUE(r.interrompido);
    EXPECT_EQ(r.recalculados, 1);
    EXPECT_EQ(linha(P1).disp, 0);
    EXPECT_EQ(linha(QStringLiteral("000002")).disp, 5);
}

// A long run on the file engine reads through the connection as it is: its page
// cache keeps its size (the file is read where it lies mapped; a cache enlarged for
// the run made every commit walk all of it), and every row is rebuilt.
TEST_P(RecalculoSaldoTest, ALongRunLeavesTheConnectionsCacheAsItWas)
{
    if (isPostgres())
        GTEST_SKIP() << "the page cache is the file engine's";
    QStringList produtos{P1};
    for (int p = 2; p <= 1001; ++p) {
        produtos << QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0'));
        produto(produtos.last());
    }
    exec("insert into estoque (nbook, filial, disp) values ('001001', '001', 7)");
    const QVariant antes = scalar("pragma cache_size");
    RecalculoSaldo rec(conn(), QStringLiteral("001"), hoje_);
    ASSERT_EQ(rec.executa(produtos, R::Saldo).falhas, QStringList());
    EXPECT_EQ(scalar("pragma cache_size"), antes);
    EXPECT_EQ(linha(QStringLiteral("001001")).disp, 0);
    EXPECT_EQ(conta("select count(*) from estoque"), 1001);
}

// The file engine's aggregate telling whether a product's keys meet: a searching
// item's key needs a candidate of the same key (same bytes) with a smaller number,
// whatever order the items come in; an item can be both and never meets itself.
TEST_P(RecalculoSaldoTest, KeysMeetOnlyOnAnEarlierCandidateOfTheSameKey)
{
    if (isPostgres())
        GTEST_SKIP() << "the server groups the keys in the statement";
    nvx::stock::InstalaCruzaChaves(conn());
    nvx::stock::InstalaCruzaChaves(conn()); // a second time keeps the first
    struct Caso {
        const char* nome;
        const char* itens; // (candidate, searching, nreg) rows
        int cruza;
    } casos[] = {
        {"candidate then searcher", "('C1|2', null, 1), (null, 'C1|2', 2)", 1},
        {"searcher first", "(null, 'C1|2', 1), ('C1|2', null, 2)", 0},
        {"given in another order", "(null, 'C1|2', 9), ('C2|2', null, 3), ('C1|2', null, 5)", 1},
        {"keys apart", "('C1|2', null, 1), (null, 'C2|2', 2)", 0},
        {"case matters", "('c1|2', null, 1), (null, 'C1|2', 2)", 0},
        {"one item both", "('C1|2', 'C1|2', 4)", 0},
        {"no searcher", "('C1|2', null, 1), ('C1|2', null, 2)", 0},
        {"nothing", "(null, null, 1)", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(scalar(QStringLiteral("select nvx_cruza(column1, column2, column3) from (values %1)")
                             .arg(QLatin1String(c.itens)))
                      .toInt(),
                  c.cruza)
            << c.nome;
    // One answer a group.
    EXPECT_EQ(scalar("select group_concat(x) from (select nvx_cruza(column2, column3, column4) as x from (values "
                     "('a', 'K', null, 1), ('a', null, 'K', 2), ('b', null, 'K', 1), ('b', 'K', null, 2)) "
                     "group by column1 order by column1)")
                  .toString(),
              QStringLiteral("1,0"));
}

NVX_INSTANTIATE_DB_TEST(RecalculoSaldoTest);

} // namespace

namespace {

using nvx::stock::CriterioRecalculo;
using nvx::stock::ModoRecalculo;

class ProdutosDoModoTest : public RecalculoTest {};

// Each mode's products on one branch fixture: the family modes take the products with
// open items of the family and those whose column is not 0 now.
TEST_P(ProdutosDoModoTest, EachModeTakesItsProducts)
{
    for (int p = 1; p <= 9; ++p)
        produto(QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')));
    const qint64 venda = cabecalho("2", "S", "C00001");
    item("movcli", venda, "000001", 1);
    item("movcli", venda, "000002", 1);
    item("movcli", cabecalho("E", "S", "EV0001"), "000003", 2);
    item("movfor", cabecalho("5", "E", "F00001"), "000004", 2);
    item("movcli", cabecalho("1", "S", "C00001"), "000005", 2);
    item("movfor", cabecalho("6", "E", "F00002"), "000006", 2);
    item("movcli", cabecalho("1", "S", "C00001", 10, "", QString(), "", 0, "002"), "000009", 2, "", 0, 0, QVariant(),
         0, "002");
    ordem("reserva", "R", "E", "001", "C00001", "000007", 1);
    ordem("pedfor", "P", "E", "001", "F00002", "000008", 1);
    exec("insert into estoque (nbook, filial, reserva, consig, exame, qtped, dtatu) values "
         "('000009', '001', 1, 1, 1, 1, ?)",
         {QDateTime(hoje_.addDays(-40), QTime(8, 0))});
    struct Caso {
        ModoRecalculo modo;
        CriterioRecalculo k;
        QStringList produtos;
    };
    CriterioRecalculo pedido;
    pedido.nped = venda;
    pedido.tabelaPedido = QStringLiteral("movcli");
    CriterioRecalculo injetado = pedido;
    injetado.tabelaPedido = QStringLiteral("movcli where 1=1; --");
    CriterioRecalculo evento;
    evento.codigo = QStringLiteral("EV0001");
    CriterioRecalculo fornecedor;
    fornecedor.codigo = QStringLiteral("F00002");
    CriterioRecalculo umProduto;
    umProduto.nbook = QStringLiteral("000004");
    CriterioRecalculo tudo;
    tudo.zerarTudo = true;
    CriterioRecalculo desde;
    desde.inicio = hoje_.addDays(-50);
    const Caso casos[] = {
        {ModoRecalculo::Pedido, pedido, {"000001", "000002"}},
        {ModoRecalculo::Pedido, injetado, {}},
        {ModoRecalculo::Congresso, evento, {"000003"}},
        {ModoRecalculo::Reservas, {}, {"000007", "000009"}},
        {ModoRecalculo::Consignacoes, {}, {"000004", "000009"}},
        {ModoRecalculo::Consignacoes, umProduto, {"000004"}},
        {ModoRecalculo::Exames, {}, {"000005", "000009"}},
        {ModoRecalculo::PedidosFornec, {}, {"000008", "000009"}},
        {ModoRecalculo::Fornecedor, fornecedor, {"000006", "000008"}},
        {ModoRecalculo::Geral, tudo, {"000001", "000002", "000003", "000004", "000005", "000006", "000007", "000008",
                                      "000009"}},
        // With rows in the branch and the box not ticked: the rows changed since the day.
        {ModoRecalculo::Geral, desde, {"000009"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.modo));
        EXPECT_EQ(nvx::stock::ProdutosDoModo(conn(), c.modo, QStringLiteral("001"), c.k), c.produtos);
    }
}

// Codes that differ only in case name one product, as the engines compare them: the
// whole branch's list takes it once.
TEST_P(ProdutosDoModoTest, ACodeInAnotherCaseIsTheSameProduct)
{
    produto(QStringLiteral("ABC123"));
    item("movcli", cabecalho("2", "S", "C00001"), "abc123", 1);
    exec("insert into estoque (nbook, filial) values ('ABC123', '001')");
    CriterioRecalculo tudo;
    tudo.zerarTudo = true;
    const QStringList lista = nvx::stock::ProdutosDoModo(conn(), ModoRecalculo::Geral, QStringLiteral("001"), tudo);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().toUpper(), QStringLiteral("ABC123"));
}

NVX_INSTANTIATE_DB_TEST(ProdutosDoModoTest);

} // namespace
