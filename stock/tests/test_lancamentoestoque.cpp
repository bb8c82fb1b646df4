/*
 * Exercises the stock postings against a real database: AjustaEstoque, which records one signed
 * adjustment in a single call, and EntradaEstoque, which collects items through soma and is
 * finished by fecha. Each test posts through one of them and then reads back the header in CTR,
 * the item in MOVFIL and the balance in ESTOQUE, which have to agree. The fixture supplies one
 * product and one currency rate, and tests copy the product before changing it. The last test
 * covers what is left when an entry is abandoned or an outer transaction is not committed.
 */
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <gtest/gtest.h>
#include <cmath>

using nvx::core::principal;
using nvx::stock::ProdutoEstoque;

namespace {

// Common ground of the postings: a dollar rate of 5 and product 000001, with list price 20,
// selling price 10 and cost 4. The three amounts differ so that a test can tell which one a
// posting used.
class LancamentoEstoqueTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('USD', 'DOLAR', 5)");
        p_ = {QStringLiteral("000001"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("USD"), 20, 10, 4};
    }
    int disp() { return conta("select disp from estoque where nbook = '000001' and filial = ?", {principal().vFilial}); }
    ProdutoEstoque p_;
};

// The sign of the quantity picks the header: +3 gives operation G with E, -2 gives H with S. The
// balance goes from no row to 3, then to 1.
TEST_P(LancamentoEstoqueTest, AnAdjustmentIsOneHeaderOneItemAndTheQuantityMovedInTheStatement)
{
    const int entrada = nvx::stock::AjustaEstoque(conn(), p_, 3, QStringLiteral("AJUSTE ESTANTE VIRTUAL"));
    EXPECT_EQ(disp(), 3);
    const int saida = nvx::stock::AjustaEstoque(conn(), p_, -2, QStringLiteral("AJUSTE ESTANTE VIRTUAL"));
    EXPECT_GT(saida, entrada);
    EXPECT_EQ(disp(), 1);
    EXPECT_EQ(scalar("select op || es from ctr where nped = ?", {entrada}).toString(), QStringLiteral("GE"));
    EXPECT_EQ(scalar("select op || es from ctr where nped = ?", {saida}).toString(), QStringLiteral("HS"));
    // Two units at 10 dollars, in reais.
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = ?", {saida}).toDouble(), 100.0);
    EXPECT_EQ(scalar("select obs from ctr where nped = ?", {saida}).toString(), QStringLiteral("AJUSTE ESTANTE VIRTUAL"));
    // The item holds the absolute quantity; the direction is carried by ES alone.
    EXPECT_EQ(conta("select count(*) from movfil where nped = ? and qtde = 2 and es = 'S'", {saida}), 1);
    EXPECT_EQ(scalar("select atualizar from estoque where nbook = '000001'").toString(), QStringLiteral("S"));
}

// Acervo treats the quantity as the count to reach, so 7 in stock against 10 adds 3 and 12 against
// 10 adds nothing. Usados adds the quantity whatever is there. When nothing is added no item is
// written, yet the header still exists with value 0 and a given shelf is still stored.
TEST_P(LancamentoEstoqueTest, AnEntryAddsWhatEachModeAsksAndValuesItsItems)
{
    struct Caso {
        const char* nome;
        int disp;          // available before; -1 for no stock row
        const char* modo;
        int qtde;
        const char* local;
        int somado;        // the item's quantity; 0 for no item
    };
    const Caso casos[] = {
        {"collection short of the count", 7, "Acervo", 10, "", 3},
        {"collection above the count", 12, "Acervo", 10, "", 0},
        {"used books add it all", 5, "Usados", 4, "", 4},
        {"no stock row yet", -1, "Usados", 3, "", 3},
        {"only a new shelf", 2, "Usados", 0, "B7", 0},
    };
    ProdutoEstoque p = p_;
    p.list = 19.999; // 3 units are worth 59.99: cut, not rounded
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Emptied for each case, because several checks below read ESTOQUE without a filter and
        // rely on it holding a single row.
        for (const char* t : {"ctr", "movfil", "estoque"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        if (c.disp >= 0)
            exec("insert into estoque (nbook, filial, disp, reserva, locest) values ('000001', ?, ?, 1, 'A1')",
                 {principal().vFilial, c.disp});
        nvx::stock::EntradaEstoque e(conn(), QStringLiteral("IMPORTACAO"));
        const double valor = e.soma(p, QString::fromLatin1(c.modo), QString::fromLatin1(c.local), c.qtde);
        e.fecha(valor);
        EXPECT_EQ(disp(), qMax(c.disp, 0) + c.somado);
        // Cut to cents: 3 units give 59.997 and become 59.99, 4 units give 79.996 and become
        // 79.99. Rounding would give 60.00 and 80.00.
        EXPECT_DOUBLE_EQ(valor, c.somado == 3 ? 59.99 : std::trunc(c.somado * 1999.9) / 100.0);
        EXPECT_EQ(conta("select count(*) from movfil where nped = ?", {e.nped()}), c.somado > 0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = ?", {e.nped()}).toDouble(), valor);
        // A given shelf replaces the old one; an empty one leaves A1 on an existing row and an
        // empty shelf on a new row.
        EXPECT_EQ(scalar("select locest from estoque").toString(),
                  QString::fromLatin1(*c.local ? c.local : (c.disp >= 0 ? "A1" : "")));
        if (c.disp < 0)
            EXPECT_EQ(conta("select count(*) from estoque where reserva = 0 and dp = 0 and exame = 0 and consig = 0 "
                            "and qtped = 0 and ev = 0 and qtsep = 0"),
                      1);
    }
    // Only the last case's header is left here, as each case clears the table first. The party of
    // an entry is the branch itself.
    EXPECT_EQ(scalar("select op || es || tipo || cliforn from ctr").toString(), QStringLiteral("GEX") + principal().vFilial);
}

// Prices are multiplied by the currency's rate before they are stored: 10 at 5.2 is 52, the cost
// of 2 becomes 10.4, and 3 units are worth 156. The item's value is cut to cents while the header
// keeps the full product, so 3 units at 3.335 give 10.00 in VLVENDA and 10.005 in VLPED. An exit
// may take the balance below zero.
TEST_P(LancamentoEstoqueTest, AnAdjustmentItemIsPricedInReaisCutToCentsAndSetsTheOriginByCurrency)
{
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('D', 'DOLAR AMERICANO', 5.2)");
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED1', 'F', 'EDITORA UM', 'EDIT')");
    // The product and its publisher exist here so that the item can pick up the short name EDIT.
    exec("INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER) VALUES ('000001', 'LIVRO', 'ED1')");
    struct Caso {
        const char* nome;
        const char* moeda;
        double sellpr, prcusto;
        int disp; // before; -1 for no stock row
        int qtde;
        double preco, custo, vlvenda, vlped;
        const char* di;
        int depois;
    };
    const Caso casos[] = {
        {"dollars into reais", "D", 10, 2, 0, 3, 52, 10.4, 156, 156, "I", 3},
        {"value cut, not rounded", "R$", 3.335, 1, 0, 3, 3.335, 1, 10.00, 10.005, "D", 3},
        {"another currency is national", "USD", 1, 1, 0, 1, 5, 5, 5, 5, "D", 1},
        {"exit below the stock", "R$", 2, 1, 1, -4, 2, 1, 8, 8, "D", -3},
        {"exit with no stock row", "R$", 2, 1, -1, -2, 2, 1, 4, 4, "D", -2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"ctr", "movfil", "estoque"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        // The row starts with origin X, which no case expects, so the check on DI proves that the
        // posting rewrote it. DP 7 and RESERVA 1 make up the 8 expected at the end.
        if (c.disp >= 0)
            exec("insert into estoque (nbook, filial, di, disp, dp, reserva, exame, consig, qtped, ev, qtsep) values ('000001', ?, 'X', ?, 7, 1, 0, 0, 0, 0, 0)",
                 {principal().vFilial, c.disp});
        ProdutoEstoque p = p_;
        p.moeda = QString::fromLatin1(c.moeda);
        p.sellpr = c.sellpr;
        p.prcusto = c.prcusto;
        const int nped = nvx::stock::AjustaEstoque(conn(), p, c.qtde, QStringLiteral("CONTAGEM"));
        EXPECT_NEAR(scalar("select vlped from ctr where nped = ?", {nped}).toDouble(), c.vlped, 1e-9);
        const auto m = [&](const char* coluna) {
            return scalar(QStringLiteral("select %1 from movfil where nped = ?").arg(QString::fromLatin1(coluna)), {nped});
        };
        EXPECT_EQ(m("qtde").toInt(), std::abs(c.qtde));
        EXPECT_NEAR(m("prlista").toDouble(), c.preco, 1e-9);
        EXPECT_NEAR(m("prunit").toDouble(), c.preco, 1e-9);
        EXPECT_NEAR(m("prcusto").toDouble(), c.custo, 1e-9);
        EXPECT_NEAR(m("vlvenda").toDouble(), c.vlvenda, 1e-9);
        EXPECT_EQ(m("shortn").toString(), QStringLiteral("EDIT"));
        EXPECT_EQ(m("di").toString() + m("tpprod").toString(), QStringLiteral("IL")); // copied from the product
        EXPECT_EQ(disp(), c.depois);
        // The stock row's origin follows the currency, and only code D gives I: USD has a rate too
        // but counts as national. The item's own DI is the product's, whatever the currency.
        EXPECT_EQ(scalar("select di from estoque where nbook = '000001'").toString(), QString::fromLatin1(c.di));
        // The other quantities stay as they were, or 0 on a row made now.
        EXPECT_EQ(conta("select dp + reserva + exame + consig + qtped + ev + qtsep from estoque"), c.disp >= 0 ? 8 : 0);
    }
}

// An entry applies no currency rate, unlike an adjustment: 2 units at 20 plus 3 at 7.5 make 62.5.
// The item takes its unit price from list and its list price from sellpr, hence PRUNIT 20 and
// PRLISTA 10.
TEST_P(LancamentoEstoqueTest, TheHeaderTotalIsTheSumOfTheItemsAndTheItemCarriesThePrices)
{
    nvx::stock::EntradaEstoque e(conn(), QStringLiteral("IMPORTACAO"));
    ProdutoEstoque outro = p_;
    outro.nbook = QStringLiteral("000002");
    outro.list = 7.5;
    const double total = e.soma(p_, QStringLiteral("Usados"), QString(), 2) + e.soma(outro, QStringLiteral("Usados"), QString(), 3);
    e.fecha(total);
    EXPECT_DOUBLE_EQ(total, 62.5);
    EXPECT_DOUBLE_EQ(scalar("select vlped from ctr where nped = ?", {e.nped()}).toDouble(),
                     scalar("select sum(vlvenda) from movfil where nped = ?", {e.nped()}).toDouble());
    EXPECT_EQ(conta("select count(*) from movfil where nbook = '000001' and prlista = 10 and prunit = 20 and prcusto = 4"),
              1);
}

// Rows written by soma are visible on the connection at once, but they last only if fecha is
// reached. With an empty mode the quantity is simply added, as with Usados.
TEST_P(LancamentoEstoqueTest, AnEntryKeepsNothingWhenALaterStepFails)
{
    {
        nvx::stock::EntradaEstoque e(conn(), QStringLiteral("IMPORTACAO"));
        EXPECT_DOUBLE_EQ(e.soma(p_, QString(), QStringLiteral("E1"), 2), 40.0);
        EXPECT_EQ(disp(), 2);
        ProdutoEstoque longo = p_;
        longo.nbook = QStringLiteral("0000022"); // too long for a product code: the second item fails
        EXPECT_FALSE(erroDe([&] { e.soma(longo, QString(), QString(), 1); }).isEmpty());
        // The importer stops: the entry is dropped without being closed.
    }
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(conta("select count(*) from movfil"), 0);
    EXPECT_EQ(conta("select count(*) from estoque"), 0);

    // Closed inside the importer's own transaction, it still goes when that one does.
    {
        // The outer transaction is declared first, so it outlives the entry; it is never
        // committed, and its end undoes what fecha had closed.
        nvx::db::Transaction t(conn());
        nvx::stock::EntradaEstoque e(conn(), QStringLiteral("IMPORTACAO"));
        e.fecha(e.soma(p_, QString(), QString(), 1));
    }
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
}

NVX_INSTANTIATE_DB_TEST(LancamentoEstoqueTest);

} // namespace
