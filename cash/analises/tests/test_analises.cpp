/*
 * Exercises the margin, sales by salesperson and event queries on a database connection, plus the
 * texts that divide one amount by another. The fixture loads suppliers, customers, salespersons
 * and products for each test; the test then writes order headers with ctr and their items with
 * mov, joined by order number, and asks with its criteria, mostly those of dia(). Some tests
 * expect figures worked out by hand. Others put the same question twice, summed by the program and
 * by the database, and demand equal rows in equal order, so a change to one way of summing has to
 * be made in the other too.
 */
#include "cash/analises/analiseevento.h"
#include "cash/analises/margem.h"
#include "cash/analises/vendasvendedor.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <tuple>

namespace {

using namespace nvx::cash;
using nvx::Currency;

// The day dia() asks for and the default day of ctr. Tests move a header out of the period by
// shifting from it with addDays, so the date itself can change freely.
const QDate kDia(2024, 3, 15);

// Holds no data members: what a test needs beyond the basic rows goes into the database through
// ctr and mov and is read back through conn().
class AnalisesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand,
        // and before the inserts, which use the base's exec.
        SistemaTest::SetUp();
        // C1 has 'F' in fj and C2 has 'J', which gives the test of the pessoa criterion one
        // customer on each side. The event EV1 is a customer row as well, because sends to it name
        // it as the header's customer.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values"
                            " ('ED0001', 'F', 'ATICA', 'J'), ('ED0002', 'F', 'BRASILIENSE', 'J'),"
                            " ('C1', 'C', 'ANA', 'F'), ('C2', 'C', 'ESCOLA', 'J'), ('EV1', 'C', 'FEIRA', 'J')"));
        exec(QStringLiteral("insert into vendedor (codigo, nome) values ('V1', 'VERA'), ('V2', 'VITOR')"));
        // 000001 has a registered cost, 000002 has none (60 % of its list), 000003 has
        // neither cost nor list.
        exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, prcusto, list) values"
                            " ('000001', 'ED0001', '978001', 'ZEBRA', 'ALVES', '2', 20, 50),"
                            " ('000002', 'ED0001', '978002', 'ABACO', 'XAVIER', '', 0, 30),"
                            " ('000003', 'ED0002', '978003', 'MAPA', 'COSTA', '', null, 0)"));
    }
    // Writes one order header. The time is 18:30, not midnight, so a query that compared the last
    // day of the period with its first instant would lose every header written here.
    void ctr(int nped, const char* op, const char* bx, const char* cli, const char* vend, const char* cgr = "",
             const QDate& dia = kDia, const char* filial = "001", double outros = 0, double frete = 0, double vlped = 0)
    {
        // The bound values follow the column list, not the parameter order: the branch comes
        // before the customer here but after the day in the signature. The IPI amount is fixed at
        // 0, so only vloutros and vlfrete feed the other amounts.
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, vendedor, cgr, dtped, vloutros, vlipi,"
                            " vlfrete, vlped) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
             {nped, op, bx, filial, cli, vend, cgr, QDateTime(dia, QTime(18, 30)), outros, frete, vlped});
    }
    // Writes one item of order nped. Branch '001' and operation '2' are fixed whatever the header
    // says, so tests that leave out another branch or a purchase show that the header decides.
    // Without custo the cost is stored as null, which is not the same row as a cost of 0.
    void mov(int nped, const char* nbook, int qtde, double lista, double unit, QVariant custo = QVariant())
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, prcusto, filial, op)"
                            " values (?, ?, ?, ?, ?, ?, '001', '2')"),
             {nped, nbook, qtde, lista, unit, custo});
    }
    // Start and end are the same day, so the period is that one day with both ends included. The
    // other criteria stay at their defaults until a test sets them.
    CriteriosVendas dia() const
    {
        CriteriosVendas c;
        c.inicio = c.fim = kDia;
        c.filial = QStringLiteral("001");
        return c;
    }
    // Counts the items without a usable cost, null and 0 alike. Compared before and after a query,
    // it reveals a computed cost that was written back to the items.
    QString semCusto() { return conn().scalar(QStringLiteral("select count(*) from movcli where prcusto is null or prcusto = 0")).toString(); }
};

TEST_P(AnalisesTest, MargemCalculaCustoSemGravar)
{
    ctr(1, "2", "", "C1", "V1", "", kDia, "001", 1.5, 2.5);
    mov(1, "000001", 2, 50, 40, 10); // its own cost
    mov(1, "000002", 1, 30, 30);     // none: 60 % of 30
    mov(1, "000001", 1, 50, 40, 0);  // 0: the product's 20
    ctr(2, "0", "2", "C2", "V2");    // a cancelled sale still counts
    mov(2, "000003", 3, 10, 9);      // no cost, no list: 0
    ctr(3, "2", "", "C1", "V1", "", kDia, "002"); // another branch
    mov(3, "000001", 9, 50, 50);
    ctr(4, "2", "", "C1", "V1", "", kDia.addDays(-1)); // another day
    mov(4, "000002", 9, 30, 30);
    // Taken before the first query: five items have a null or zero cost and the stored costs add
    // up to 10. Both figures must be the same afterwards, since the margin may fill in costs in
    // its result only.
    const QString antes = semCusto();
    const QString soma = conn().scalar(QStringLiteral("select sum(prcusto) from movcli")).toString();

    const Margem m = consultaMargem(conn(), dia(), false, false);
    ASSERT_EQ(m.linhas.size(), 3u);
    EXPECT_EQ(m.linhas[0].nbook, QStringLiteral("000001"));
    EXPECT_EQ(m.linhas[0].qtde, 3);
    // Two units at their own cost of 10 plus one at the product's 20 make 40. The choice is made
    // per item, not per product, so one row can mix both sources.
    EXPECT_EQ(m.linhas[0].custo, Currency::fromDouble(40));
    EXPECT_EQ(m.linhas[0].vendas, Currency::fromDouble(120));
    EXPECT_EQ(m.linhas[1].nbook, QStringLiteral("000002"));
    EXPECT_EQ(m.linhas[1].custo, Currency::fromDouble(18));
    EXPECT_EQ(m.linhas[2].nomeEditora, QStringLiteral("BRASILIENSE"));
    EXPECT_EQ(m.linhas[2].custo, Currency());
    // 120 for 000001, 30 for 000002 and 27 for 000003. The product without any cost still adds its
    // sales.
    EXPECT_EQ(m.somaVendas(), Currency::fromDouble(177));
    ASSERT_TRUE(m.outros.has_value());
    // 1.5 of other amounts and 2.5 of freight from order 1. They belong to the header, so they are
    // no part of a product row and are added only in vendasDoPeriodo: 177 + 4 = 181.
    EXPECT_EQ(*m.outros, Currency::fromDouble(4));
    EXPECT_EQ(m.vendasDoPeriodo(), Currency::fromDouble(181));
    // Nothing stored changed.
    EXPECT_EQ(semCusto(), antes);
    EXPECT_EQ(conn().scalar(QStringLiteral("select sum(prcusto) from movcli")).toString(), soma);

    // Title before author.
    const Margem t = consultaMargem(conn(), dia(), false, true);
    // By author ALVES (000001) leads ATICA's products, by title ABACO (000002) does, so the two
    // orderings cannot be confused.
    EXPECT_EQ(t.linhas[0].nbook, QStringLiteral("000002"));

    // By publisher, one publisher: one row and no other amounts.
    CriteriosVendas c = dia();
    c.editora = QStringLiteral("ED0001");
    const Margem r = consultaMargem(conn(), c, true, false);
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].nomeEditora, QStringLiteral("ATICA"));
    EXPECT_EQ(r.linhas[0].qtde, 4);
    // The summary joins both ATICA products: 40 + 18 of cost, 120 + 30 of sales. With no other
    // amounts the period's sales are just the 150 of the rows.
    EXPECT_EQ(r.linhas[0].custo, Currency::fromDouble(58));
    EXPECT_FALSE(r.outros.has_value());
    EXPECT_EQ(r.vendasDoPeriodo(), Currency::fromDouble(150));

    // Legal persons only.
    c = dia();
    c.pessoa = QLatin1Char('J');
    const Margem j = consultaMargem(conn(), c, true, false);
    ASSERT_EQ(j.linhas.size(), 1u);
    EXPECT_EQ(j.linhas[0].editora, QStringLiteral("ED0002"));
}

// The items summed by the program give the engine's figures and order: prices with
// four decimals, 60 % of a list price with a fifth, a product without publisher and
// a publisher without supplier row, in every ordering and summary.
TEST_P(AnalisesTest, MargemSomadaNoProgramaComoNoBanco)
{
    // 60 % of 0.0003 is 0.00018. Rounded to four decimals per unit, three units of 000006 cost
    // 0.0006; rounded only after summing, 0.0005. The two ways therefore have to round at the same
    // step.
    exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, prcusto, list, statcd) values"
                        " ('000004', null, '978004', 'BETA', 'ALVES', '', 0, 10.0001, 'P'),"
                        " ('000005', 'ED9999', '978005', 'ABACO', 'ALVES', '1', 3.3333, 7, ''),"
                        " ('000006', 'ED0002', '978006', 'ABACO', 'ZILDA', '', null, 0.0003, 'P')"));
    ctr(1, "2", "", "C1", "V1", "", kDia, "001", 0.1, 0.2);
    mov(1, "000001", 2, 50, 39.9999, 10.0001);
    mov(1, "000002", 3, 30, 29.3333);
    mov(1, "000004", 3, 10.0001, 9.5);
    mov(1, "000006", 1, 0.0003, 0.0003);
    ctr(2, "N", "", "C2", "V2");
    mov(2, "000004", -2, 10.0001, 9.5, 0);
    mov(2, "000005", 4, 7, 6.6667);
    mov(2, "000006", 2, 0.0003, 0.0003);
    mov(2, "000003", 1, 10, 9);
    mov(2, "000001", -1, 50, 40); // a negative quantity still sums
    // Takes every compared field of a row into a tuple, so one comparison covers the whole row.
    // Money goes in by its raw value, not as a formatted text that could hide a difference in the
    // last decimals.
    const auto campos = [](const LinhaMargem& l) {
        return std::make_tuple(l.editora, l.nomeEditora, l.nbook, l.isbn, l.autor, l.titulo, l.edicao, l.qtde,
                               l.custo.raw(), l.vendas.raw());
    };
    // The first pair is spelled out because the list's element type is deduced from it; the braced
    // ones carry no type. Three filters, two summaries and two orderings make twelve combinations.
    for (const auto& [editora, promocao] : {std::pair{"", false}, {"ED0002", false}, {"", true}})
        for (bool resumo : {false, true})
            for (bool titulo : {false, true}) {
                SCOPED_TRACE(testing::Message() << editora << promocao << resumo << titulo);
                CriteriosVendas c = dia();
                c.editora = QString::fromLatin1(editora);
                c.promocao = promocao;
                const Margem programa = consultaMargem(conn(), c, resumo, titulo, true);
                const Margem banco = consultaMargem(conn(), c, resumo, titulo, false);
                // Two empty results would be equal and prove nothing, so each combination must
                // find rows. The equal sizes asserted next keep the loop from indexing past the
                // end of programa.
                ASSERT_FALSE(programa.linhas.empty());
                ASSERT_EQ(programa.linhas.size(), banco.linhas.size());
                for (size_t i = 0; i < banco.linhas.size(); ++i)
                    EXPECT_EQ(campos(programa.linhas[i]), campos(banco.linhas[i])) << i;
                EXPECT_EQ(programa.outros, banco.outros);
            }
}

TEST_P(AnalisesTest, TextosSemDivisaoPorZero)
{
    // A quantity, sale or list price of zero as divisor gives an empty text rather than a number;
    // a sale of 0 with a cost of 3 has no margin to print.
    EXPECT_EQ(TextoPorUnidade(Currency::fromDouble(10), 0), QString());
    EXPECT_EQ(TextoPorUnidade(Currency::fromDouble(10), 4), QStringLiteral("2,50"));
    EXPECT_EQ(TextoMargemPercentual(Currency(), Currency::fromDouble(3)), QString());
    // The margin is taken over the sale: (10 - 6) / 10 = 40 %. In the discount below, 9 sold
    // against a list of 10 is (9 - 10) / 10, printed with its minus sign.
    EXPECT_EQ(TextoMargemPercentual(Currency::fromDouble(10), Currency::fromDouble(6)), QStringLiteral("40,00"));
    EXPECT_EQ(TextoDescontoPercentual(Currency::fromDouble(9), Currency()), QString());
    EXPECT_EQ(TextoDescontoPercentual(Currency::fromDouble(9), Currency::fromDouble(10), true), QStringLiteral("-10,00"));
}

TEST_P(AnalisesTest, VendasPorVendedorComDevolucoes)
{
    ctr(1, "2", "", "C1", "V2", "", kDia, "001", 1, 2, 83);
    mov(1, "000001", 2, 50, 40);
    ctr(2, "4", "", "C2", "V1", "", kDia, "001", 0, 0, 30);
    mov(2, "000002", 1, 30, 30);
    ctr(3, "0", "4", "C2", "V1");
    mov(3, "000002", 1, 30, 30);
    ctr(4, "6", "", "C2", "V1"); // a purchase: not listed
    mov(4, "000002", 1, 30, 30);
    ctr(5, "2", "", "C1", "V1", "", kDia, "002"); // another branch
    mov(5, "000002", 1, 30, 30);
    const auto l = consultaVendasVendedor(conn(), dia());
    ASSERT_EQ(l.size(), 3u);
    // Order 1 is V2's and still comes last: rows are arranged by salesperson ahead of the order
    // number.
    EXPECT_EQ(l[0].vendedor, QStringLiteral("V1"));
    EXPECT_EQ(l[0].nomeVendedor, QStringLiteral("VERA"));
    EXPECT_EQ(l[0].nomeCliente, QStringLiteral("ESCOLA"));
    EXPECT_EQ(l[0].operacao(), QStringLiteral("Dev Venda"));
    EXPECT_EQ(l[0].sinal(), -1);
    EXPECT_EQ(l[1].operacao(), QStringLiteral("CancDevVd"));
    EXPECT_EQ(l[2].vendedor, QStringLiteral("V2"));
    EXPECT_EQ(l[2].operacao(), QStringLiteral("Venda"));
    EXPECT_EQ(l[2].vlLista, Currency::fromDouble(100));
    SomaVendaVendedor s;
    for (const auto& x : l)
        s.soma(x);
    // The return and its cancellation both subtract: 2 - 1 - 1 = 0 units and 80 - 30 - 30 = 20 of
    // sales.
    EXPECT_EQ(s.qtde, 0);
    EXPECT_EQ(s.venda, Currency::fromDouble(20));
    // The freight sum also takes in the other amounts, 1 + 2 from order 1.
    EXPECT_EQ(s.frete, Currency::fromDouble(3));
    CriteriosVendas c = dia();
    c.vendedor = QStringLiteral("V2");
    EXPECT_EQ(consultaVendasVendedor(conn(), c).size(), 1u);
}

// Each order's items summed by the program give the engine's rows in its order:
// prices with four decimals, an order without items left out, a header without
// salesperson or customer row, a cancellation of a return.
TEST_P(AnalisesTest, VendasPorVendedorSomadasNoProgramaComoNoBanco)
{
    ctr(1, "2", "", "C1", "V2", "", kDia, "001", 1.25, 2.5, 83.3333);
    mov(1, "000001", 2, 50.0001, 39.9999);
    mov(1, "000002", 3, 30, 29.3333);
    ctr(2, "4", "", "C2", "V1", "", kDia, "001", 0, 0, 30);
    mov(2, "000002", 1, 30, 30);
    // Customer XX has no row in cliforn. The order must still be listed, so a missing name may not
    // drop it in either way of summing.
    ctr(3, "0", "4", "XX", "V1");
    mov(3, "000002", -1, 30, 30.0001);
    ctr(4, "N", "", "C1", "", "", kDia.addDays(0)); // no salesperson
    mov(4, "000003", 5, 0.0003, 0.0001);
    ctr(5, "2", "", "C1", "V9"); // a salesperson without its row, no items: not listed
    ctr(6, "I", "", "C2", "V1");
    mov(6, "000001", 1, 10, 9);
    // A second identical item: both have to be added, so items may not be treated as duplicates
    // because their values agree.
    mov(6, "000001", 1, 10, 9);
    const auto campos = [](const LinhaVendaVendedor& l) {
        return std::make_tuple(l.nped, l.dtped, l.op, l.bx, l.cliente, l.nomeCliente, l.vendedor, l.nomeVendedor, l.qtde,
                               l.vlLista.raw(), l.vlVenda.raw(), l.vlOutros.raw(), l.vlFrete.raw(), l.vlPed.raw());
    };
    for (const char* vendedor : {"", "V1"}) {
        CriteriosVendas c = dia();
        c.vendedor = QString::fromLatin1(vendedor);
        const auto programa = consultaVendasVendedor(conn(), c, true);
        const auto banco = consultaVendasVendedor(conn(), c, false);
        // One row per order that has items: 1, 2, 3, 4 and 6 without a filter, and 2, 3 and 6 for
        // V1. The fixed counts guard against both ways losing the same order.
        ASSERT_EQ(programa.size(), *vendedor ? 3u : 5u);
        ASSERT_EQ(programa.size(), banco.size());
        for (size_t i = 0; i < banco.size(); ++i)
            EXPECT_EQ(campos(programa[i]), campos(banco[i])) << vendedor << i;
    }
}

// Read in parts at once (ranges of order numbers, each on a connection of its own),
// the margin and the sales by salesperson give the statements' rows; inside a
// caller's transaction they see the sale it has written and not yet committed.
TEST_P(AnalisesTest, EmPartesComoNoBanco)
{
    const char* ops[] = {"2", "N", "4", "I", "0"};
    const char* produtos[] = {"000001", "000002", "000003", "000001"};
    for (int k = 1; k <= 40; ++k) {
        // Numbers run from 7 to 280 with gaps, so ranges of order numbers hold uneven shares of
        // the orders. The remainders vary operation, customer, salesperson, freight and cost at
        // different rates, and every fourth order has a null cost.
        ctr(7 * k, ops[k % 5], k % 5 == 4 ? "2" : "", k % 2 ? "C1" : "C2", k % 3 ? "V1" : "V2", "", kDia, "001", 0.5, k % 4);
        mov(7 * k, produtos[k % 4], k % 6 + 1, 50, 40 - k % 3, k % 4 ? QVariant(10 + k % 7) : QVariant());
        // The quantity is -1 for odd k and 0 for even k, so negative items and items that add
        // nothing are both among the rows.
        mov(7 * k, produtos[(k + 1) % 4], -(k % 2), 30.0001, 29.3333);
    }
    // Turns a result into one text per row, with the period's sales as the last entry, so a single
    // list comparison checks rows, order and total and prints the differing row.
    const auto margem = [](const Margem& m) {
        QStringList r;
        for (const LinhaMargem& l : m.linhas)
            r << QStringList{l.editora, l.nomeEditora, l.nbook, l.isbn, l.autor, l.titulo, l.edicao}.join(QLatin1Char('|')) +
                     QStringLiteral("|%1|%2|%3").arg(l.qtde).arg(l.custo.raw()).arg(l.vendas.raw());
        r << QString::number(m.vendasDoPeriodo().raw());
        return r;
    };
    const auto vendas = [](const std::vector<LinhaVendaVendedor>& v) {
        QStringList r;
        for (const LinhaVendaVendedor& l : v)
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(l.nped)
                     .arg(l.dtped.toString(Qt::ISODate), l.op, l.bx, l.cliente, l.nomeCliente, l.vendedor, l.nomeVendedor)
                     .arg(l.qtde) +
                     QStringLiteral("|%1|%2|%3|%4|%5")
                         .arg(l.vlLista.raw())
                         .arg(l.vlVenda.raw())
                         .arg(l.vlOutros.raw())
                         .arg(l.vlFrete.raw())
                         .arg(l.vlPed.raw());
        return r;
    };
    // Compares the program's result for one, three and four parts with the database's. The caller
    // passes the number of orders expected, so a row missing on both sides is noticed too.
    const auto confere = [&](int pedidos) {
        for (bool resumo : {false, true}) {
            const QStringList banco = margem(consultaMargem(conn(), dia(), resumo, false, false));
            // The last entry is the total, so more than two means at least two rows, also in the
            // summary by publisher.
            ASSERT_GT(banco.size(), 2);
            for (int partes : {1, 3, 4})
                EXPECT_EQ(margem(consultaMargem(conn(), dia(), resumo, false, true, partes)), banco) << resumo << partes;
        }
        const QStringList banco = vendas(consultaVendasVendedor(conn(), dia(), false));
        ASSERT_EQ(banco.size(), pedidos);
        for (int partes : {1, 3, 4})
            EXPECT_EQ(vendas(consultaVendasVendedor(conn(), dia(), true, partes)), banco) << partes;
    };
    confere(40);
    nvx::db::Transaction t(conn());
    // Written after the transaction opens and not committed, so a separate connection would not
    // see it. The 41st order must nevertheless appear for every number of parts.
    ctr(1000, "2", "", "C1", "V2");
    mov(1000, "000002", 5, 30, 25);
    confere(41);
    // The queries must leave the caller's transaction open, neither committing it nor rolling it
    // back.
    EXPECT_TRUE(conn().inTransaction());
}

TEST_P(AnalisesTest, AnaliseDoEvento)
{
    const QDate antes = kDia.addDays(-10);
    // Sends and their returns name the event as the customer, while sales and adjustments name it
    // in cgr and keep the real buyer as the customer.
    ctr(1, "E", "", "EV1", "V1", "", antes);
    mov(1, "000001", 10, 50, 50);
    mov(1, "000003", 2, 10, 10);
    ctr(2, "F", "", "EV1", "V1");
    mov(2, "000001", 3, 50, 50);
    ctr(3, "2", "", "C1", "V1", "EV1");
    mov(3, "000001", 5, 50, 50);
    mov(3, "000002", 4, 30, 30); // sold but never sent: absent
    ctr(4, "H", "", "C1", "V1", "EV1");
    mov(4, "000001", 1, 50, 50);
    // A sale and its return at the event: nothing sold.
    ctr(5, "2", "", "C1", "V1", "EV1");
    mov(5, "000003", 2, 10, 10);
    ctr(6, "4", "", "C1", "V1", "EV1");
    mov(6, "000003", 2, 10, 10);
    ctr(7, "2", "0", "C1", "V1", "EV1"); // cancelled
    mov(7, "000001", 7, 50, 50);
    ctr(8, "F", "0", "EV1", "V1"); // a cancelled return
    mov(8, "000001", 7, 50, 50);

    // Event, publisher, first day, last day; an empty publisher and null dates set no limit.
    CriteriosAnaliseEvento c{QStringLiteral("EV1"), QString(), QDate(), QDate()};
    auto l = consultaAnaliseEvento(conn(), c);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].nomeEditora, QStringLiteral("ATICA"));
    EXPECT_EQ(l[0].envio, 10);
    EXPECT_EQ(l[0].retorno, 3);
    EXPECT_EQ(l[0].venda, 5);
    EXPECT_EQ(l[0].ajuste, 1);
    // 10 sent - 3 returned - 5 sold - 1 adjusted leaves 1. The 7 units of order 7 and the 7 of
    // order 8 would each show up here if cancelled headers counted.
    EXPECT_EQ(l[0].diferenca(), 1);
    EXPECT_EQ(l[1].nbook, QStringLiteral("000003"));
    EXPECT_EQ(l[1].venda, 0);
    EXPECT_EQ(l[1].diferenca(), 2);

    c.editora = QStringLiteral("ED0002");
    l = consultaAnaliseEvento(conn(), c);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].nbook, QStringLiteral("000003"));

    // From the event day on: the send is before it.
    c = {QStringLiteral("EV1"), QString(), kDia, QDate()};
    // The day itself has a return and sales, but products are listed by what was sent, so without
    // a send in the period nothing is left.
    EXPECT_TRUE(consultaAnaliseEvento(conn(), c).empty());
    // Up to the day before: the send, but nothing of the day.
    c = {QStringLiteral("EV1"), QString(), QDate(), kDia.addDays(-1)};
    l = consultaAnaliseEvento(conn(), c);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].retorno + l[0].venda + l[0].ajuste, 0);
}

// Bodies declared with TEST_P run only through an instantiation. This supplies it for the fixture,
// so without it none of the tests above would run.
NVX_INSTANTIATE_DB_TEST(AnalisesTest);

} // namespace
