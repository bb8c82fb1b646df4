/*
 * Checks the CFOP rules on plain values, with no database involved. Small builders make an
 * operation row, a party and a product. A table of cases then passes them to DefineCFOP together
 * with the intended use, the ST flag, the free-trade cities and the company's own imprints. The
 * later tests take the helper rules one at a time: the name of the operation, the consignment test
 * and the own-production counterpart of a CFOP. A case states just what differs from the builders'
 * defaults, so changing a default changes the meaning of many rows.
 */
#include "sales/pedido/cfop.h"

#include <gtest/gtest.h>

using namespace nvx::sales;

namespace {

// Operation "2" (sale), "9" (transfer out) and "C" (purchase) as TPOP holds them.
OperacaoTPOP venda()
{
    // After code and name the order is positional: in the state, elsewhere, abroad,
    // non-contributor elsewhere, ST in the state, ST elsewhere. Swapping two of these strings
    // still compiles, but a non-contributor in RJ would then no longer get 6108.
    return {"2", "VENDA DE MERCADORIA", "5102", "6102", "7102", "6108", "5405", "6404"};
}
OperacaoTPOP transferencia()
{
    // The blank columns are used on purpose: an ST transfer in the state has to fall back to 5152,
    // while a transfer abroad has no fallback and gives no CFOP.
    return {"9", "TRANSFERENCIA", "5152", "6152", "", "", "", ""};
}
OperacaoTPOP compra()
{
    return {"C", "COMPRA", "1102", "2102", "3102", "", "", ""};
}

// Cities are matched without regard to case: the table also sends "MANAUS" and expects the same
// 6110.
const QStringList zfm{"Manaus", "Presidente Figueiredo"};
// produto() defaults to ED0002, which is not in this list, so the own-imprint rule stays out of a
// case until the case asks for ED0001.
const QStringList selos{"ED0001"};

// Defaults describe a contributing legal person outside the free-trade zone. Its CNPJ root,
// 11222333, differs from the company's 44555666, yet a transfer to it keeps 5152, because the root
// matters for the party code DP and not for 004567.
ParteCFOP parte(const char* uf, const char* fj = "J", bool contribuinte = true, const char* cidade = "Campinas")
{
    ParteCFOP p;
    p.codigo = "004567";
    p.fj = QString::fromLatin1(fj);
    p.uf = QString::fromLatin1(uf);
    p.cidade = QString::fromLatin1(cidade);
    p.cgc = "11222333000181";
    p.contribuinte = contribuinte;
    p.ufEmpresa = "SP";
    p.cgcEmpresa = "44555666000199";
    return p;
}

// The code DP turns on the comparison of CNPJ roots, the first eight digits. Both
// 44.555.666/0002-70 and 44555666000270 share the company's root, so punctuation must not affect
// the result.
ParteCFOP dp(const char* uf, const char* cgc)
{
    ParteCFOP p = parte(uf);
    p.codigo = "DP";
    p.cgc = QString::fromLatin1(cgc);
    return p;
}

ProdutoCFOP produto(const char* editora = "ED0002", bool consignado = false)
{
    return {"000123", QString::fromLatin1(editora), consignado};
}

// One row of the table. An empty initializer for produto stands for a call without a product, and
// nome is what identifies the row when it fails.
struct Caso {
    const char* nome;
    OperacaoTPOP op;
    ParteCFOP parte;
    ProdutoCFOP produto;
    const char* uso;
    bool st;
    const char* esperado;
};

TEST(DefineCFOP, FollowsWhereThePartyIsWhatTheGoodsAreForAndTheProduct)
{
    // The rows also fix which rule wins. Consumption and fixed assets ignore the operation: a sale
    // to MG for "Consumo" gives 2556 even with ST. The zone replaces 6102 by 6110 for a legal
    // person, and an own imprint then turns 6110 into 6109, so the imprint step has to come after
    // the zone step. Consignment gives 5115 or 6115 for operations 2 and N, but leaves L and sales
    // abroad on the table's codes.
    const Caso casos[] = {
        {"sale in the state", venda(), parte("SP"), produto(), "Comercial", false, "5102"},
        {"no state counts as the company's", venda(), parte(""), produto(), "Comercial", false, "5102"},
        {"ST in the state", venda(), parte("SP"), produto(), "Comercial", true, "5405"},
        {"ST in the state, STESTADO empty", transferencia(), parte("SP"), {}, "Comercial", true, "5152"},
        {"contributor elsewhere", venda(), parte("RJ"), produto(), "Comercial", false, "6102"},
        {"contributor elsewhere with ST", venda(), parte("RJ"), produto(), "Comercial", true, "6404"},
        {"non-contributor elsewhere", venda(), parte("RJ", "F", false), produto(), "Comercial", false, "6108"},
        {"non-contributor elsewhere, ST", venda(), parte("RJ", "F", false), produto(), "Comercial", true, "6404"},
        {"abroad", venda(), parte("EX"), produto(), "Comercial", false, "7102"},
        {"ZFM legal person", venda(), parte("AM", "J", true, "Manaus"), produto(), "Comercial", false, "6110"},
        {"ZFM legal person, city in capitals", venda(), parte("AM", "J", true, "MANAUS"), produto(), "Comercial",
         false, "6110"},
        {"ZFM individual keeps the table", venda(), parte("AM", "F", false, "Manaus"), produto(), "Comercial", false,
         "6108"},
        {"ZFM only for sales", compra(), parte("AM", "J", true, "Manaus"), {}, "Comercial", false, "2102"},
        {"consumption in the state", compra(), parte("SP"), {}, "Consumo", false, "1556"},
        {"consumption elsewhere", compra(), parte("MG"), {}, "Consumo", false, "2556"},
        {"consumption abroad", compra(), parte("EX"), {}, "Consumo", false, "3556"},
        {"consumption whatever the operation", venda(), parte("MG"), produto(), "Consumo", true, "2556"},
        {"fixed assets in the state", compra(), parte("SP"), {}, "Imobilizado", false, "1551"},
        {"fixed assets elsewhere", compra(), parte("PR"), {}, "Imobilizado", false, "2551"},
        {"fixed assets abroad", compra(), parte("EX"), {}, "Imobilizado", false, "3551"},
        {"empty CFOP elsewhere falls back to FORA", {"2", "", "5102", "6102", "", "", "", ""},
         parte("RJ", "F", false), produto(), "Comercial", false, "6102"},
        {"empty CFOP abroad stays empty", transferencia(), parte("EX"), {}, "Comercial", false, ""},
        {"consigned in the state", venda(), parte("SP"), produto("ED0002", true), "Comercial", false, "5115"},
        {"consigned elsewhere", venda(), parte("RJ"), produto("ED0002", true), "Comercial", false, "6115"},
        {"consigned abroad", venda(), parte("EX"), produto("ED0002", true), "Comercial", false, "7102"},
        {"consigned credit sale", {"N", "VENDA A PRAZO", "5102", "6102", "7102", "", "", ""}, parte("SP"),
         produto("ED0002", true), "Comercial", false, "5115"},
        {"consignment ignored for list sales", {"L", "VENDA LISTA", "5102", "6102", "", "", "", ""}, parte("SP"),
         produto("ED0002", true), "Comercial", false, "5102"},
        {"consignment ignored without a product", venda(), parte("SP"), {"", {}, true}, "Comercial", false, "5102"},
        {"own imprint", venda(), parte("SP"), produto("ED0001"), "Comercial", false, "5101"},
        {"own imprint elsewhere", venda(), parte("RJ"), produto("ED0001"), "Comercial", false, "6101"},
        {"own imprint to the ZFM", venda(), parte("AM", "J", true, "Manaus"), produto("ED0001"), "Comercial", false,
         "6109"},
        {"own imprint only when commercial", venda(), parte("SP"), produto("ED0001"), "", false, "5102"},
        {"DP of another root in the state", transferencia(), dp("SP", "99888777000155"), {}, "Comercial", false,
         "5905"},
        {"DP of another root elsewhere", transferencia(), dp("RJ", "99888777000155"), {}, "Comercial", false, "6905"},
        {"DP of the same root", transferencia(), dp("SP", "44.555.666/0002-70"), {}, "Comercial", false, "5152"},
        {"DP of the same root elsewhere", transferencia(), dp("RJ", "44555666000270"), {}, "Comercial", false,
         "6152"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing rows.
    for (const Caso& c : casos)
        EXPECT_EQ(DefineCFOP(c.op, c.parte, c.produto, QString::fromLatin1(c.uso), c.st, zfm, selos),
                  QString::fromLatin1(c.esperado))
            << c.nome;
}

TEST(DefineCFOP, OwnImprintNeedsSelosRows)
{
    // Same input as the "own imprint" row, which gives 5101. Only the list of seals differs, so
    // the publisher code alone must not trigger the change.
    EXPECT_EQ(DefineCFOP(venda(), parte("SP"), produto("ED0001"), "Comercial", false, zfm, {}), "5102");
}

TEST(NaturezaZFM, OnlyASaleToALegalPersonInTheZoneChangesTheName)
{
    EXPECT_EQ(NaturezaZFM(venda(), "J", "Manaus", zfm), "VENDA DE MERCADORIA ZFM");
    EXPECT_EQ(NaturezaZFM(venda(), "F", "Manaus", zfm), "VENDA DE MERCADORIA");
    EXPECT_EQ(NaturezaZFM(venda(), "J", "Campinas", zfm), "VENDA DE MERCADORIA");
    // Legal person and city both qualify here; the operation is what keeps the suffix off.
    EXPECT_EQ(NaturezaZFM(compra(), "J", "Manaus", zfm), "COMPRA");
}

TEST(ProdutoConsignado, AllConsignmentStockAndNoneOnTheExcludedInstallations)
{
    // The first number is the stock, the second the part held in consignment. The rows fit one
    // rule: consignment above zero and not below the stock. So {5, 5} and {0, 3} count, {10, 5}
    // has five copies of its own, and {-2, 0} fails although -2 is below 0. Installations 3171 and
    // 3717 answer false for {0, 5}, which resembles a row that counts elsewhere.
    struct {
        const char* base;
        std::optional<EstoqueProduto> estoque;
        bool esperado;
    } casos[] = {
        {"1000", EstoqueProduto{5, 5}, true},
        {"1000", EstoqueProduto{10, 5}, false},
        {"1000", EstoqueProduto{0, 3}, true},
        {"1000", EstoqueProduto{0, 0}, false},
        {"1000", EstoqueProduto{-2, 0}, false},
        {"1000", std::nullopt, false},
        {"3171", EstoqueProduto{0, 5}, false},
        {"3717", EstoqueProduto{0, 5}, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ProdutoConsignado(QString::fromLatin1(c.base), c.estoque), c.esperado) << c.base;
}

TEST(CFOPProducaoPropria, MapsEveryCounterpartOfTheTableAndNothingElse)
{
    // Left is the CFOP of goods bought for resale, right its own-production counterpart. 5405 and
    // the blank entry map to themselves, showing that a code without a counterpart passes through
    // unchanged.
    const char* tabela[][2] = {{"5102", "5101"}, {"6102", "6101"}, {"7102", "7101"}, {"5114", "5113"},
                               {"6114", "6113"}, {"5117", "5116"}, {"6117", "6116"}, {"6108", "6107"},
                               {"6110", "6109"}, {"1202", "1201"}, {"2202", "2201"}, {"5405", "5405"},
                               {"", ""}};
    for (const auto& par : tabela) {
        EXPECT_EQ(CFOPProducaoPropria(par[0], QStringLiteral("ED0001"), selos), QString::fromLatin1(par[1]));
        EXPECT_EQ(CFOPProducaoPropria(par[0], QStringLiteral("ED0002"), selos), QString::fromLatin1(par[0]));
        // A product without a publisher is treated like one of another publisher, so the code
        // stays as it was.
        EXPECT_EQ(CFOPProducaoPropria(par[0], std::nullopt, selos), QString::fromLatin1(par[0]));
    }
}

} // namespace
