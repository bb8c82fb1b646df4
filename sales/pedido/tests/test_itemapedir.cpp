// The to-order list worked out from a branch's commitments and stock, and the reserve
// moved on the stock row. Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace nvx;
using namespace nvx::sales;

namespace {

// Works on one product, 000001, with orders, stock and listed rows added by each test. Rows of
// pedfor with nped 0 form the to-order list; those with a real number are supplier orders.
class ItemAPedirTest : public nvx::testing::SistemaTest {
public:
    // List price 50, selling price 60 and the discount of 40 are what the later price checks are
    // worked from, and a dollar is worth 5.
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values ('ED0001', 'F', 'EDITORA UM', 'EDUM')"));
        exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('USD', 'DOLAR', 5)"));
        produto("000001", 50, 60, "R$");
    }
    // The discount of 40, DI 'N' and the publisher are the same for every product made here, so
    // only prices and currency vary.
    void produto(const char* nbook, double list, double sellpr, const char* moeda)
    {
        exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, disc, moeda, di, publisher) "
                            "values (?, 'LIVRO', ?, ?, 40, ?, 'N', 'ED0001')"),
             {QString::fromLatin1(nbook), list, sellpr, QString::fromLatin1(moeda)});
    }
    // Always for product 000001. `disp` and `dp` are separate columns, and both count as stock
    // when the shortfall is worked out.
    void estoque(const char* filial, int disp, int dp)
    {
        exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva) values ('000001', ?, ?, ?, 0)"),
             {QString::fromLatin1(filial), disp, dp});
    }
    // An order header with one item of the product in `tabela`; a null `env` is unsent.
    void pedido(int nped, const char* tabela, const char* filial, const char* cliforn, const char* env, int qtde,
                int qtbaixa = 0, const char* baixa = nullptr, const char* nbook = "000001")
    {
        // The header decides whose order it is and whether it was sent; the item below holds only
        // quantities and write-off. The meaning of `cliforn` depends on the table: a customer, a
        // supplier, or the branch that is asked to deliver.
        exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, env) values (?, 'P', ?, ?, ?)"),
             {nped, QString::fromLatin1(filial), QString::fromLatin1(cliforn),
              env ? QVariant(QString::fromLatin1(env)) : QVariant()});
        // A table name can't be a bound value, so it is put in the text, while the values
        // themselves stay bound.
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, baixa) values (?, ?, ?, ?, ?)")
                 .arg(QString::fromLatin1(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant()});
    }
    // A to-order row of `qtde` covering the shortfall of `filorigem`.
    void jaListado(int qtde, const char* filorigem, const char* nbook = "000001")
    {
        // nped 0 is what makes this a to-order row and not part of a supplier order. filorigem
        // names the branch whose shortfall it covers.
        exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, filorigem) values (0, ?, ?, 0, ?)"),
             {QString::fromLatin1(nbook), qtde, QString::fromLatin1(filorigem)});
    }
    // The last argument, 10, is the order number handed over; a listing for a quote keeps it in
    // norc.
    QString lista(int qtde, const char* op = "R", const char* estoque = "001", const char* destino = "001",
                  const char* moeda = "R$")
    {
        return IncluiItemAPedir(conn(), QString::fromLatin1(op), QString::fromLatin1(estoque),
                                QString::fromLatin1(destino), QStringLiteral("000001"), QString::fromLatin1(moeda),
                                qtde, 10);
    }
    // Adds up every branch and product, so rows placed beforehand by jaListado are included. The
    // coalesce turns the null sum of an empty list into 0.
    int listado() { return conta(QStringLiteral("select coalesce(sum(qtde), 0) from pedfor where nped=0")); }
};

// One situation of promises and cover, the quantity asked for and the list total expected.
struct CasoItemAPedir {
    const char* nome;
    std::function<void(ItemAPedirTest&)> monta;
    // The quantity passed to the listing, which is an upper limit and not the amount that must be
    // listed.
    int qtde;
    int listado; // units on the to-order list afterwards
};

// The shortfall is what the branch promised in reservations, ordered quotes and orders from other
// branches, less its stock, what is already listed for it and what it has on order. The smaller of
// that and the quantity passed is listed.
TEST_P(ItemAPedirTest, ListsWhatTheBranchLacksOfWhatItPromised)
{
    const CasoItemAPedir casos[] = {
        {"reservation of 5 with 2 available",
         [](ItemAPedirTest& t) {
             // 5 promised less 2 in stock leaves 3, although 5 were asked for.
             t.estoque("001", 2, 0);
             t.pedido(20, "reserva", "001", "300001", "E", 5);
         },
         5, 3},
        {"the deposit counts as stock",
         [](ItemAPedirTest& t) {
             // 2 available and 3 in the deposit cover the 5 promised.
             t.estoque("001", 2, 3);
             t.pedido(20, "reserva", "001", "300001", "E", 5);
         },
         5, 0},
        {"already listed",
         [](ItemAPedirTest& t) {
             // 5 less 2 in stock less 3 listed is nothing, so the list stays at the 3 it had.
             t.estoque("001", 2, 0);
             t.pedido(20, "reserva", "001", "300001", "E", 5);
             t.jaListado(3, "001");
         },
         5, 3},
        {"another branch's listed rows do not count",
         [](ItemAPedirTest& t) {
             // The 3 listed for 002 don't lower the shortfall of 001, so all 5 are added and the
             // total is 3 + 5 = 8.
             t.pedido(20, "reserva", "001", "300001", "E", 5);
             t.jaListado(3, "002");
         },
         5, 8},
        {"a sent supplier order covers it",
         [](ItemAPedirTest& t) {
             t.pedido(20, "reserva", "001", "300001", "E", 3);
             t.pedido(21, "pedfor", "001", "ED0001", "E", 3);
         },
         3, 0},
        {"an unsent supplier order covers it",
         [](ItemAPedirTest& t) {
             t.pedido(20, "reserva", "001", "300001", "E", 3);
             t.pedido(21, "pedfor", "001", "ED0001", nullptr, 3);
         },
         3, 0},
        {"a supplier order written off covers nothing",
         [](ItemAPedirTest& t) {
             // The write-off 'S' takes the supplier order out of the cover, so the whole 3 is
             // missing again.
             t.pedido(20, "reserva", "001", "300001", "E", 3);
             t.pedido(21, "pedfor", "001", "ED0001", "E", 3, 3, "S");
         },
         3, 3},
        {"at most the quantity passed",
         [](ItemAPedirTest& t) { t.pedido(20, "reserva", "001", "300001", "E", 10); }, 4, 4},
        {"open quantity of the reservation, unsent and written-off ones left out",
         [](ItemAPedirTest& t) {
             // Only the first reservation counts, and only for its open part: 5 - 2 = 3.
             t.pedido(20, "reserva", "001", "300001", "E", 5, 2);
             t.pedido(21, "reserva", "001", "300001", nullptr, 7);
             t.pedido(22, "reserva", "001", "300001", "E", 9, 0, "S");
         },
         20, 3},
        {"ordered quotes and branch orders placed with the branch",
         [](ItemAPedirTest& t) {
             // Write-off 'R' marks a quote that was ordered, so its 2 count and the 4 of the
             // unmarked quote don't. Branch 002 asks 3 of 001, which makes 5.
             t.pedido(20, "orc", "001", "300001", "P", 2, 0, "R");
             t.pedido(21, "orc", "001", "300001", "P", 4);
             t.pedido(22, "pedfil", "002", "001", "E", 3);
         },
         20, 5},
        {"what the branch ordered from another branch covers it",
         [](ItemAPedirTest& t) {
             // Same table as the branch orders above, seen from the other side: here 001 is the
             // one asking, so the 4 are cover and not a promise.
             t.pedido(20, "reserva", "001", "300001", "E", 5);
             t.pedido(21, "pedfil", "001", "002", "E", 4);
         },
         5, 1},
        {"another branch's commitments",
         [](ItemAPedirTest& t) { t.pedido(20, "reserva", "002", "300001", "E", 5); }, 5, 0},
    };
    for (const CasoItemAPedir& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases reuse order number 20 and share the product, so whatever one leaves behind
        // would enter the sums of the next.
        for (const char* t : {"ctrped", "reserva", "orc", "pedfil", "pedfor", "estoque"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        c.monta(*this);
        // The returned text is a warning for the user; empty means there was nothing to say.
        EXPECT_TRUE(lista(c.qtde).isEmpty());
        EXPECT_EQ(listado(), c.listado);
        // Listing again for the same commitments adds nothing, unless the quantity
        // passed held the first listing back.
        if (c.listado < c.qtde) {
            // The rows of the first listing now count as cover. With 5 promised, 2 in stock and 3
            // listed, the second call finds nothing missing and the total does not move.
            lista(c.qtde);
            EXPECT_EQ(listado(), c.listado);
        }
    }
}

// One call for several products must keep their sums apart. Each product has its own mix of
// promises and cover, so a sum taken from the wrong product would change a total.
TEST_P(ItemAPedirTest, AnOrdersProductsAreEachListedForTheirOwnCommitments)
{
    produto("000002", 50, 60, "R$");
    produto("AB0003", 50, 60, "R$");
    produto("000004", 50, 60, "R$");
    estoque("001", 2, 0);
    pedido(20, "reserva", "001", "300001", "E", 5);                        // 000001 lacks 3
    pedido(21, "orc", "001", "300001", "P", 4, 0, "R", "000002");          // 000002: 4 promised,
    pedido(22, "pedfil", "002", "001", "E", 2, 0, nullptr, "000002");      // 2 more,
    pedido(23, "pedfor", "001", "ED0001", nullptr, 1, 0, nullptr, "000002"); // 1 coming: lacks 5
    pedido(24, "reserva", "001", "300001", "E", 6, 0, nullptr, "AB0003");  // AB0003: 6 promised,
    jaListado(2, "001", "AB0003");                                         // 2 listed: lacks 4
    // Another branch's commitments of the same products count for nothing here.
    pedido(25, "reserva", "002", "300001", "E", 9, 0, nullptr, "000002");
    pedido(26, "orc", "002", "300001", "P", 9, 0, "R", "AB0003");

    // The code as the shop wrote it finds the product; the second item of 000002 lists
    // only what the first left missing; a product nobody is waiting for is not listed.
    const std::vector<ItemAPedir> itens{
        {QStringLiteral("000001"), 10}, {QStringLiteral("000002"), 3}, {QStringLiteral("ab0003"), 10},
        {QStringLiteral("000004"), 5},  {QStringLiteral("000002"), 10}};
    // The quantities are mostly larger than the shortfalls, so the shortfall decides. Only the
    // first item of 000002, with 3, is held back by its own quantity.
    EXPECT_TRUE(IncluiItensAPedir(conn(), QStringLiteral("R"), QStringLiteral("001"), QStringLiteral("001"), itens,
                                  QStringLiteral("R$"), 10)
                    .isEmpty());
    const auto listadoDe = [&](const char* nbook) {
        return conta(QStringLiteral("select coalesce(sum(qtde), 0) from pedfor where nped=0 and nbook=?"),
                     {QString::fromLatin1(nbook)});
    };
    EXPECT_EQ(listadoDe("000001"), 3);
    // 4 + 2 promised less 1 on order is 5. The first item lists its 3 and the second, though it
    // asks for 10, lists the remaining 2.
    EXPECT_EQ(listadoDe("000002"), 5);
    // The two items keep a row each; they are not merged into one.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and nbook='000002'")), 2);
    // The 2 listed beforehand plus the 4 that were still missing.
    EXPECT_EQ(listadoDe("AB0003"), 2 + 4);
    EXPECT_EQ(listadoDe("000004"), 0);
}

// A run of ordered quotes in one transaction whose products' sums are read once lists
// what reading them again for each quote lists: each quote's items promised, a product
// twice in one quote listed for what its first item left missing, a product not read
// beforehand read when met.
TEST_P(ItemAPedirTest, QuotesListedFromSumsReadOnceListWhatEachReadWould)
{
    // Has no stock and no promises until the third quote, and is left out of the sums read in
    // advance.
    produto("000002", 50, 60, "R$");
    estoque("001", 3, 0);
    pedido(20, "reserva", "001", "300001", "E", 1); // 000001: 1 promised, 3 in stock
    // With 3 in stock, the first quote brings the promises for 000001 to 3 and lists nothing. The
    // second brings them to 5 and lists 1 + 1. The third makes 7, less 3 in stock and 2 listed,
    // and lists 2 more.
    const std::vector<std::vector<ItemAPedir>> orcamentos{
        {{QStringLiteral("000001"), 2}},                               // 3 promised: nothing lacks
        {{QStringLiteral("000001"), 1}, {QStringLiteral("000001"), 1}}, // 5 promised: each item lists 1
        {{QStringLiteral("000002"), 2}, {QStringLiteral("000001"), 2}}};
    // Each quote written as the marketplace writes its orders: a header of the branch and
    // its items reserved, not written down.
    const auto roda = [&](bool lidosUmaVez) {
        // Keeping the total after each quote, and not just at the end, shows a difference at the
        // quote where it arises.
        std::map<QString, std::vector<int>> listados; // by product: the units listed after each quote
        // Both runs must start from the same tables, so each works inside a transaction that is
        // rolled back.
        db::Transaction t(conn());
        QHash<QString, FaltaAPedir> faltas;
        // Read before any quote is written, so these sums hold none of the quotes' items. Only
        // 000001 is asked for, which leaves 000002 to be read when it is first met.
        if (lidosUmaVez)
            faltas = LeFaltasAPedir(conn(), QStringLiteral("001"), {QStringLiteral("000001")}, {});
        int nped = 100;
        for (const auto& itens : orcamentos) {
            ++nped;
            // Header and items are written before the listing, because the quote's own items are
            // part of what the branch has promised.
            exec(QStringLiteral("insert into ctrped (nped, op, filial, cliforn, env) values (?, 'O', '001', '300002', 'P')"),
                 {nped});
            for (const ItemAPedir& i : itens)
                exec(QStringLiteral("insert into orc (nped, filial, nbook, qtde, qtbaixa, baixa) values (?, '001', ?, ?, 0, 'R')"),
                     {nped, i.nbook, i.qtde});
            // `faltas` is passed to every call of the run, so it has to follow both the newly
            // promised items and the units just listed; stale sums would give other totals than a
            // fresh read.
            if (lidosUmaVez)
                IncluiItensAPedir(conn(), QStringLiteral("O"), QStringLiteral("001"), QStringLiteral("001"), itens,
                                  QStringLiteral("R$"), nped, faltas, {});
            else
                IncluiItensAPedir(conn(), QStringLiteral("O"), QStringLiteral("001"), QStringLiteral("001"), itens,
                                  QStringLiteral("R$"), nped);
            for (const char* n : {"000001", "000002"})
                listados[QString::fromLatin1(n)].push_back(
                    conta(QStringLiteral("select coalesce(sum(qtde), 0) from pedfor where nped = 0 and nbook = ?"),
                          {QString::fromLatin1(n)}));
        }
        // Removes the quotes and the listed rows, so the second run can use the numbers from 101
        // again.
        t.rollback();
        return listados;
    };
    const auto cadaVez = roda(false);
    // Fixed totals come first, so that two runs agreeing on a wrong answer would not pass.
    EXPECT_EQ(cadaVez.at(QStringLiteral("000001")), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(cadaVez.at(QStringLiteral("000002")), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(roda(true), cadaVez);
    EXPECT_EQ(listado(), 0);
}

// The discount of 40 on the list price of 50 gives a unit price of 30, and 3 units make 90. norc
// and priori stay null for a reservation.
TEST_P(ItemAPedirTest, TheRowCarriesPricesBranchesAndTheQuote)
{
    pedido(20, "reserva", "001", "300001", "E", 3);
    lista(3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0 and qtde=3 and qtbaixa=0 and prlista=50 "
                                   "and prunit=30 and desconto=40 and vlvenda=90 and filial='001' and filorigem='001' "
                                   "and di='N' and shortn='EDUM' and norc is null and priori is null")),
              1);
    // Without a stock row one is made with nothing in it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='000001' and filial='001' and disp=0 "
                                   "and dp=0 and reserva=0 and qtped=0")),
              1);

    // A branch order from 002 placed with 001 is 001's demand, listed for 002.
    exec(QStringLiteral("delete from pedfor"));
    // Order 21 has 002 as its branch and 001 as the one asked. With the reservation of 3 still
    // open, 001 now lacks 5.
    pedido(21, "pedfil", "002", "001", "E", 2);
    lista(5, "F", "001", "002");
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from pedfor where nped=0 and filial='002' and filorigem='001'")), 5);

    // A quote records its number, today's date and no priority.
    exec(QStringLiteral("delete from pedfor"));
    // The list was emptied, so the same 5 are missing again. The op "O" is what makes the row keep
    // the number passed, 10.
    lista(5, "O");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where norc=10 and priori=0 and dtpedorc=?"),
                    {conn().toDb(QDate::currentDate())}),
              1);
}

// A list price of 10 dollars at 5 becomes 50 when the listing is asked for in R$.
TEST_P(ItemAPedirTest, ListPriceInAnotherCurrencyOrMissing)
{
    pedido(20, "reserva", "001", "300001", "E", 2);
    exec(QStringLiteral("update livros set moeda='USD', list=10"));
    EXPECT_TRUE(lista(2).isEmpty());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select prlista from pedfor")).toDouble(), 50);

    // Asked in the product's own currency, the price is left as it is.
    exec(QStringLiteral("delete from pedfor"));
    lista(2, "R", "001", "001", "USD");
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select prlista from pedfor")).toDouble(), 10);

    exec(QStringLiteral("delete from pedfor"));
    exec(QStringLiteral("update livros set list=0"));
    // A list price of zero gives a warning but does not stop the listing: the row is still
    // written, priced from the selling price.
    EXPECT_EQ(lista(2), QString::fromUtf8("O produto 000001 está com preço de lista zerado. Corrija"));
    // 60 is taken as it stands, not multiplied by 5, although the product is still in dollars.
    // Less 40% it is 36, and 2 units make 72.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select prlista from pedfor")).toDouble(), 60);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlvenda from pedfor")).toDouble(), 72);
}

// The workstation that comes second has to see the 5 units listed by the first. If both read the
// shortfall before either wrote, there would be two rows and 10 units.
TEST_P(ItemAPedirTest, TwoWorkstationsAtOnceListOneRow)
{
    // The stock row exists beforehand, so neither connection has to make it.
    estoque("001", 0, 0);
    pedido(20, "reserva", "001", "300001", "E", 5);
    const auto erros = aoMesmoTempo(2, [](db::Connection& c, int) {
        IncluiItemAPedir(c, QStringLiteral("R"), QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("000001"),
                         QStringLiteral("R$"), 5, 20);
    });
    for (const std::string& e : erros)
        EXPECT_EQ(e, "");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from pedfor where nped=0")), 1);
    EXPECT_EQ(listado(), 5);
}

TEST_P(ItemAPedirTest, AFailureListsNothing)
{
    pedido(20, "reserva", "001", "300001", "E", 5);
    // The product is priced in dollars, so the listing needs the rate and fails when it looks for
    // it. The error reaches the caller and no row may remain.
    exec(QStringLiteral("drop table moedas"));
    exec(QStringLiteral("update livros set moeda='USD'"));
    EXPECT_FALSE(erroDe([&] { lista(5); }).isEmpty());
    EXPECT_EQ(listado(), 0);
}

TEST_P(ItemAPedirTest, ReservingMovesTheReserveInTheStatement)
{
    // Without a stock row one is made holding only the reserve.
    AtualizaReserva(conn(), QStringLiteral("000001"), QStringLiteral("N"), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where nbook='000001' and filial='001' and reserva=4 "
                                   "and disp=0 and dp=0 and qtped=0 and exame=0 and consig=0 and ev=0 and qtsep=0 "
                                   "and atualizar='S' and di='N'")),
              1);
    // The quantity is signed: a negative one gives units back, 4 - 1 = 3.
    AtualizaReserva(conn(), QStringLiteral("000001"), QStringLiteral("N"), -1);
    EXPECT_EQ(conta(QStringLiteral("select reserva from estoque")), 3);

    // A reserve another workstation added since this one read the row is kept.
    exec(QStringLiteral("update estoque set reserva = 10, atualizar = 'N'"));
    // 10 + 2 = 12 shows that the statement adds to the value in the table; adding to the 3 seen
    // earlier would give 5. The row is also marked 'S' in atualizar again.
    AtualizaReserva(conn(), QStringLiteral("000001"), QStringLiteral("I"), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque where reserva=12 and atualizar='S' and di='I'")), 1);
}

NVX_INSTANTIATE_DB_TEST(ItemAPedirTest);

} // namespace
