/*
 * Checks how an item being posted settles the earlier document it came from. A test inserts the
 * earlier row, adds an item that points to it through OPANT and NREGANT, runs the write-off and
 * reads back the quantity settled (QTBAIXA) and the closing mark (BAIXA). Headers are closed by
 * separate calls, FechaReservas and FechaOrcamentos, made after the items. The last test covers
 * the commission rates written to the sale's rows.
 */
#include "lancamentotest.h"
#include "sales/pedido/baixas.h"

#include <gtest/gtest.h>

using namespace nvx::sales;

namespace {

class BaixasTest : public LancamentoTest {
protected:
    // Inserts one row of an earlier document and returns its NREG. `extra` holds further column
    // names, starting with a comma, and each entry of `valores` adds one ", ?", so two names need
    // exactly two values.
    qint64 linha(const char* tabela, int nped, const char* nbook, int qtde, int qtbaixa = 0, const char* extra = "",
                 const QVariantList& valores = {})
    {
        QVariantList p{nped, QString::fromLatin1(nbook), qtde, qtbaixa};
        p << valores;
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, filial%2) values (?, ?, ?, ?, '001'%3)")
                 .arg(QString::fromLatin1(tabela), QString::fromLatin1(extra),
                      QString(QStringLiteral(", ?")).repeated(int(valores.size()))),
             p);
        return ultimoNreg(tabela);
    }
    void pedido(int nped, const char* op, const char* env, const char* cliforn = "C00001")
    {
        exec(QStringLiteral("insert into ctrped (nped, op, env, cliforn) values (?, ?, ?, ?)"),
             {nped, QString::fromLatin1(op), QString::fromLatin1(env), QString::fromLatin1(cliforn)});
    }
    // The last item of the buffer written off.
    AtendimentosBaixa baixa(const char* op, const char* tabela = "movcli")
    {
        AtendimentosBaixa a;
        // The write-off works on the buffer's current row. Moving to the last one lets a test add
        // a second item and settle only that, without settling the first again.
        dm_->AuxPed.last();
        BaixaOperacaoAnterior(QString::fromLatin1(op), QString::fromLatin1(tabela), a);
        return a;
    }
    std::pair<int, QString> estado(const char* tabela, qint64 nreg)
    {
        const QString t = QString::fromLatin1(tabela);
        // A null BAIXA is read as empty text, so a row still open compares equal to a pair with an
        // empty QString whether the column is null or blank.
        return {conta(QStringLiteral("select qtbaixa from %1 where nreg=?").arg(t), {nreg}),
                scalar(QStringLiteral("select coalesce(baixa,'') from %1 where nreg=?").arg(t), {nreg}).toString()};
    }
};

using Estado = std::pair<int, QString>;

// The item names no earlier row, so the open rows of the supplier's order are used in sequence: 20
// of the 30 fill the first and close it with "6", the other 10 go to the second, which stays open.
// Stock on order falls from 40 to 10.
TEST_P(BaixasTest, APurchaseOf30SettlesTwoSentOrderRowsOf20InTurn)
{
    operacao("Compra", "E", "FF", "6", "F00001");
    estoque("000001", 0, 0, 40);
    pedido(10, "P", "E", "F00001");
    const qint64 a = linha("pedfor", 10, "000001", 20);
    const qint64 b = linha("pedfor", 10, "000001", 20);
    item("000001", 30, 10, 6);
    baixa("6", "movfor");
    EXPECT_EQ(estado("pedfor", a), Estado(20, QStringLiteral("6")));
    EXPECT_EQ(estado("pedfor", b), Estado(10, QString()));
    EXPECT_EQ(estoqueDe("000001", "qtped"), 10);
}

// Both sales point to the same exam row of 5. The first brings QTBAIXA to 2 and leaves the row
// open; the second adds 3, reaches 5 and closes it with "F".
TEST_P(BaixasTest, AnExamSaleSettlesTheExamRowOnlyWhenAllOfItIsSold)
{
    const qint64 exame = linha("movcli", 5, "000001", 5);
    item("000001", 2, 10, 10, "1", exame);
    baixa("2");
    EXPECT_EQ(estado("movcli", exame), Estado(2, QString()));
    item("000001", 3, 10, 10, "1", exame);
    baixa("2");
    EXPECT_EQ(estado("movcli", exame), Estado(5, QStringLiteral("F")));
    // Another product's row is not touched.
    item("000002", 1, 10, 10, "1", exame);
    baixa("2");
    EXPECT_EQ(estado("movcli", exame), Estado(5, QStringLiteral("F")));
}

// The row is split rather than partly settled: it is cut from 5 to the 3 transferred, closed with
// "T" and marked as sent, and a new open row of the same order takes the other 2 with nothing
// settled or separated.
TEST_P(BaixasTest, ATransferOf3SplitsABranchOrderItemOf5)
{
    operacao("Transf.Saída", "S", "FI", "B", "002");
    const qint64 p = linha("pedfil", 20, "000001", 5, 0, ", qtsep, env", {5, false});
    item("000001", 3, 10, 8, "F", p);
    baixa("B", "movfil");
    EXPECT_EQ(conta("select qtde from pedfil where nreg=?", {p}), 3);
    EXPECT_EQ(estado("pedfil", p).second, QStringLiteral("T"));
    EXPECT_TRUE(scalar(QStringLiteral("select env from pedfil where nreg=?"), {p}).toBool());
    EXPECT_EQ(conta("select qtde from pedfil where nped=20 and nreg<>? and (baixa is null or baixa='')"
                    " and qtbaixa=0 and qtsep=0",
                    {p}),
              2);
}

// Here the earlier purchase itself is corrected, so its QTDE changes and not its QTBAIXA: 5 - 2
// leaves 3, and 3 - 3 leaves nothing, which removes the row.
TEST_P(BaixasTest, APurchaseCorrectingAnEarlierPurchaseLowersOrDeletesIt)
{
    operacao("Compra", "E", "FF", "6", "F00001");
    const qint64 m = linha("movfor", 7, "000001", 5);
    item("000001", 2, 10, 6, "6", m);
    baixa("6", "movfor");
    EXPECT_EQ(conta("select qtde from movfor where nreg=?", {m}), 3);
    item("000001", 3, 10, 6, "6", m);
    baixa("6", "movfor");
    EXPECT_EQ(conta("select count(*) from movfor where nreg=?", {m}), 0);
}

// The settlement follows two links: the shipment's item points to the sale row, and that row's own
// OPANT "O" and NREGANT point to the quote. The sale row closes with "J" and the quote row with
// "F", and the result reports that a quote was served.
TEST_P(BaixasTest, AFutureDeliveryShipmentSettlesTheSaleAndItsQuote)
{
    pedido(30, "O", "P");
    const qint64 orc = linha("orc", 30, "000001", 4);
    const qint64 venda = linha("movcli", 31, "000001", 4, 0, ", nregant, opant", {orc, QStringLiteral("O")});
    item("000001", 4, 10, 10, "J", venda);
    const AtendimentosBaixa a = baixa("J");
    EXPECT_EQ(estado("movcli", venda), Estado(4, QStringLiteral("J")));
    EXPECT_EQ(estado("orc", orc), Estado(4, QStringLiteral("F")));
    EXPECT_TRUE(a.orcamento);
    EXPECT_FALSE(a.reserva);
}

// The header closes only when its rows are fully served: after 3 of 5 FechaReservas leaves ENV at
// "E", and after the remaining 2 it becomes "F".
TEST_P(BaixasTest, AReservationPartlyOpenKeepsItsHeaderOpenUntilAllIsSold)
{
    pedido(40, "R", "E");
    estoque("000001", 10, 0, 0, 5);
    const qint64 r = linha("reserva", 40, "000001", 5);
    item("000001", 3, 10, 10, "R", r);
    EXPECT_TRUE(baixa("2").reserva);
    FechaReservas();
    EXPECT_EQ(estado("reserva", r), Estado(3, QString()));
    EXPECT_EQ(scalar(QStringLiteral("select env from ctrped where nped=40")).toString(), QStringLiteral("E"));
    item("000001", 2, 10, 10, "R", r);
    baixa("2");
    FechaReservas();
    EXPECT_EQ(estado("reserva", r), Estado(5, QStringLiteral("F")));
    EXPECT_EQ(scalar(QStringLiteral("select env from ctrped where nped=40")).toString(), QStringLiteral("F"));
}

// A reservation served whole elsewhere meanwhile: the second sale of it stops, its
// row untouched.
TEST_P(BaixasTest, AReservationAlreadyServedIsNotSoldAgain)
{
    pedido(41, "R", "E");
    estoque("000001", 10, 0, 0, 0);
    const qint64 r = linha("reserva", 41, "000001", 2, 2, ", baixa", {QStringLiteral("F")});
    item("000001", 2, 10, 10, "R", r);
    // The row starts with 2 of 2 settled, so nothing is open for these 2 units; the refusal names
    // the product.
    EXPECT_EQ(erroDe([&] { baixa("2"); }), QStringLiteral("Reservas já atendidas ou sem estoque: 000001"));
    EXPECT_EQ(estado("reserva", r), Estado(2, QStringLiteral("F")));
}

// A sale return takes back what is open on the sale row and no more: the last open
// unit returned twice fails the second time, the row as the first left it.
TEST_P(BaixasTest, ASaleReturnTakesNoMoreThanTheSaleRowHasOpen)
{
    // Of 10 sold, 7 are already settled, so 3 are open. Returning 2 gives 9, returning 1 gives 10
    // and closes the row with "4", and the next unit finds nothing open.
    const qint64 v = linha("movcli", 60, "000001", 10, 7);
    item("000001", 2, 10, 10, "2", v);
    baixa("4");
    EXPECT_EQ(estado("movcli", v), Estado(9, QString()));
    item("000001", 1, 10, 10, "2", v);
    baixa("4");
    EXPECT_EQ(estado("movcli", v), Estado(10, QStringLiteral("4")));
    item("000001", 1, 10, 10, "2", v);
    EXPECT_EQ(erroDe([&] { baixa("4"); }),
              QStringLiteral("A quantidade devolvida do produto 000001 é maior que a quantidade em aberto da venda."
                             " Refaça a operação."));
    EXPECT_EQ(estado("movcli", v), Estado(10, QStringLiteral("4")));
}

// A quote with separated units gives them back to the shelf as it is served.
TEST_P(BaixasTest, AServedQuoteReleasesItsSeparatedUnitsAndIsClosed)
{
    pedido(50, "O", "P");
    // The order carries a site number, which is what the status 99 and its LOGSITE entry are
    // checked against at the end, and a confirmation that must be gone once the quote is served.
    exec(QStringLiteral("update ctrped set nsite=777, conf='S' where nped=50"));
    exec(QStringLiteral("insert into estoque (nbook, filial, qtsep) values ('000001', '001', 4)"));
    // The 4 separated units stand both on the quote row and in ESTOQUE; the two must fall
    // together, here to 0.
    const qint64 o = linha("orc", 50, "000001", 4, 0, ", qtsep", {4});
    item("000001", 4, 10, 10, "O", o);
    EXPECT_TRUE(baixa("2").orcamento);
    EXPECT_EQ(estado("orc", o), Estado(4, QStringLiteral("F")));
    EXPECT_EQ(conta("select qtsep from orc where nreg=?", {o}), 0);
    EXPECT_EQ(estoqueDe("000001", "qtsep"), 0);
    EXPECT_TRUE(scalar(QStringLiteral("select conf from ctrped where nped=50")).isNull());
    // The write-off settles the row; the header's ENV is checked only after this call.
    FechaOrcamentos();
    EXPECT_EQ(scalar(QStringLiteral("select env from ctrped where nped=50")).toString(), QStringLiteral("F"));
    EXPECT_EQ(conta("select stsite from ctrped where nped=50"), 99);
    EXPECT_EQ(conta("select count(*) from logsite where nsite=777 and stsite=99"), 1);
}

// The rate of each item by the salesperson's rules: a product level with two bands
// holding the discount decides nothing and the publisher's decides; an item without a
// list price counts as no discount instead of stopping the posting; without any rule,
// the salesperson's own rate.
TEST_P(BaixasTest, CommissionRatesPerItemByTheRules)
{
    exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 1)"));
    for (const char* nbook : {"000001", "000002", "000003"})
        produto(nbook);
    // Inserted directly because produto() gives every product the publisher ED0001, and this one
    // needs a publisher without a rule.
    exec(QStringLiteral("insert into livros (nbook, title, publisher) values ('000004', 'T', 'ED0002')"));
    exec(QStringLiteral("insert into comprod (vendedor, nbook, descmin, descmax, comissao) values"
                        " ('V1', '000001', 0, 10, 3), ('V1', '000001', 10.01, 30, 1.5),"
                        " ('V1', '000003', 0, 10, 9), ('V1', '000003', 5, 20, 8)"));
    exec(QStringLiteral("insert into comeditora (vendedor, editora, descmin, descmax, comissao) values"
                        " ('V1', 'ED0001', 0, 10, 2)"));
    cabecalho("VENDEDOR", QStringLiteral("V1"));
    // The commission routine is given only the customer: the order number has to be in the context
    // and the salesperson in the header before the call.
    nvx::core::contexto().vNPED = 60;
    const struct {
        const char* nbook;
        // Product 000001 at 8 of 10 has a 20% discount and falls in the band from 10.01 to 30, so
        // 1.5. Product 000002 has no rule and counts as 0%, so its publisher's 2. Product 000003
        // at 5% lies in both of its bands, so again 2. Product 000004 matches no rule and takes
        // the salesperson's 4.
        double prlista, prunit, taxa;
    } casos[] = {{"000001", 10, 8, 1.5}, {"000002", 0, 8, 2}, {"000003", 10, 9.5, 2}, {"000004", 10, 10, 4}};
    for (const auto& c : casos)
        linha("movcli", 60, c.nbook, 1, 0, ", prlista, prunit", {c.prlista, c.prunit});
    GravaComissaoItens(QStringLiteral("C00001"));
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select comissaovd from movcli where nbook=?"), {QString::fromLatin1(c.nbook)})
                             .toDouble(),
                         c.taxa)
            << c.nbook;
}

NVX_INSTANTIATE_DB_TEST(BaixasTest);

} // namespace
