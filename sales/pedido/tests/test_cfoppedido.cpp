/*
 * Runs the order-level CFOP functions against real tables, where they look up the operation, the
 * product, the stock and the seals by themselves. The party comes from the dataset dm_->CF, which
 * has to be open on the right record before a call, while person type, state, use and tax flags
 * are passed as arguments. A call also leaves dm_->OP on the operation it was asked for. The last
 * test covers LeituraCFOPPedido, a scope object that holds operations and seals steady while the
 * items of one order are worked out.
 */
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "sales/pedido/cfoppedido.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// A company in SP, the sale "2" and the transfer "9" of TPOP, one own imprint, the
// free-trade zone's Manaus and three products: one of the own imprint, one held in
// consignment in the branch and one held in consignment only in another branch.
class CFOPPedidoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The CNPJ is stored with punctuation here and without it in the party rows, so comparing
        // roots has to work across both forms.
        exec("INSERT INTO EMPRESA (FILIAL, ESTADO, CGC) VALUES ('001', 'SP', '44.555.666/0001-99')");
        exec("INSERT INTO BASE (CODIGO) VALUES ('1000')");
        exec("INSERT INTO TPOP (CODIGO, NOME, ESTADO, FORA, EXTERIOR, ISENTOPF, STESTADO, STFORA) "
             "VALUES ('2', 'VENDA DE MERCADORIA', '5102', '6102', '7102', '6108', '5405', '6404')");
        exec("INSERT INTO TPOP (CODIGO, NOME, ESTADO, FORA) VALUES ('9', 'TRANSFERENCIA', '5152', '6152')");
        exec("INSERT INTO ZFM (NOME) VALUES ('Manaus')");
        exec("INSERT INTO SELOS (CODIGO) VALUES ('ED0001')");
        exec("INSERT INTO LIVROS (NBOOK, PUBLISHER) VALUES ('000001', 'ED0001')");
        exec("INSERT INTO LIVROS (NBOOK, PUBLISHER) VALUES ('000002', 'ED0002')");
        exec("INSERT INTO LIVROS (NBOOK, PUBLISHER) VALUES ('000003', 'ED0002')");
        // 3 + 1 + 1 + 0 gives 5 copies against 5 in consignment: the product holds nothing of its
        // own and counts as consigned.
        exec("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, EXAME, EV, DP, CONSIG) "
             "VALUES ('000002', '001', 3, 1, 1, 0, 5)");
        exec("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, CONSIG) VALUES ('000003', '001', 10, 0)");
        // Guards the branch filter. Mixing both branches would give 10 copies against 50 in
        // consignment and make 000003 look consigned, though branch 001 has none.
        exec("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, CONSIG) VALUES ('000003', '002', 0, 50)");
        parte("004567", "Campinas", "11222333000181");
    }
    // Opens CF on a new customer, as the order screen does before asking for CFOPs.
    void parte(const char* codigo, const char* cidade, const char* cgc)
    {
        exec("INSERT INTO CLIFORN (CODIGO, TIPO, FJ, CIDADE, CGC) VALUES (?, 'C', 'J', ?, ?)",
             {QString::fromLatin1(codigo), QString::fromLatin1(cidade), QString::fromLatin1(cgc)});
        // The parameters belong to the next open, so CF is closed first and reopened to fetch the
        // new customer.
        dm_->CF.close();
        dm_->CF.setParam("codigo", QString::fromLatin1(codigo));
        dm_->CF.setParam("tipo", "C");
        dm_->CF.open();
    }
};

TEST_P(CFOPPedidoTest, ReadsTheOperationThePartyAndTheProductFromTheDatabase)
{
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "", "Comercial", true, false), "5102");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "", "Comercial", true, true), "5405");
    EXPECT_EQ(DefineCFOP("2", "F", "RJ", "000003", "Comercial", false, false), "6108");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000001", "Comercial", true, false), "5101");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000002", "Comercial", true, false), "5115");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000003", "Comercial", true, false), "5102");
    // 000009 is not in LIVROS. An unknown product gives the operation's plain code, not an error
    // or an empty result.
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000009", "Comercial", true, false), "5102");
    EXPECT_EQ(dm_->OP["CODIGO"].asString(), "2");
}

TEST_P(CFOPPedidoTest, AnOperationMissingFromTPOPGivesNoCFOPAndNoName)
{
    // Leaves OP on a valid row first, so the next call would return 5102 if it reused that row
    // after failing to find "X".
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "", "Comercial", true, false), "5102");
    EXPECT_EQ(DefineCFOP("X", "J", "SP", "", "Comercial", true, false), "");
    EXPECT_EQ(NaturezaZFM("X", "J"), "");
}

TEST_P(CFOPPedidoTest, ThePartyOnCFDecidesTheZoneAndTheWarehouseOfAnotherCompany)
{
    parte("004568", "Manaus", "11222333000181");
    EXPECT_EQ(DefineCFOP("2", "J", "AM", "000003", "Comercial", true, false), "6110");
    EXPECT_EQ(NaturezaZFM("2", "J"), "VENDA DE MERCADORIA ZFM");
    // CF still holds a legal person, so the person type passed as argument is what decides the
    // name.
    EXPECT_EQ(NaturezaZFM("2", "F"), "VENDA DE MERCADORIA");

    // Inserted by hand because parte() fixes TIPO to 'C', while this record uses 'X'. Its root
    // 99888777 differs from the company's 44555666, hence 5905 in SP and 6905 in RJ.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, FJ, CGC) VALUES ('DP', 'X', 'J', '99888777000155')");
    dm_->CF.close();
    dm_->CF.setParam("codigo", "DP");
    dm_->CF.setParam("tipo", "X");
    dm_->CF.open();
    EXPECT_EQ(DefineCFOP("9", "J", "SP", "", "Comercial", true, false), "5905");
    EXPECT_EQ(DefineCFOP("9", "J", "RJ", "", "Comercial", true, false), "6905");
    exec("UPDATE CLIFORN SET CGC='44555666000270' WHERE CODIGO='DP'");
    // CF must be read again to pick up the new CNPJ. The root is now 44555666, the same company,
    // and the transfer returns to 5152.
    dm_->CF.close();
    dm_->CF.open();
    EXPECT_EQ(DefineCFOP("9", "J", "SP", "", "Comercial", true, false), "5152");
}

TEST_P(CFOPPedidoTest, ConsignmentCountsOnlyTheLoggedInBranchAndTheInstallation)
{
    EXPECT_TRUE(ProdutoConsignado("000002"));
    EXPECT_FALSE(ProdutoConsignado("000003"));
    // 000001 has no ESTOQUE row at all, which counts as not consigned.
    EXPECT_FALSE(ProdutoConsignado("000001"));
    // Stock is untouched, so the change of answer comes from the installation code alone.
    exec("UPDATE BASE SET CODIGO='3717'");
    EXPECT_FALSE(ProdutoConsignado("000002"));
    EXPECT_EQ(CFOPProducaoPropria("6102", "000001"), "6101");
    EXPECT_EQ(CFOPProducaoPropria("6102", "000002"), "6102");
    EXPECT_EQ(CFOPProducaoPropria("6102", "999999"), "6102");
}

// One order's items under one reading give the answers of separate calls; the party
// and the product are still read per item, and a change to the operation or the seals
// is seen by the next reading and by calls outside one.
TEST_P(CFOPPedidoTest, AReadingKeepsTheOrderRowsForItsItemsOnly)
{
    {
        // The reading lasts as long as this named variable. An unnamed temporary would end at its
        // own semicolon and the items below would run outside a reading.
        const LeituraCFOPPedido leitura;
        EXPECT_EQ(DefineCFOP("2", "J", "SP", "000001", "Comercial", true, false), "5101");
        EXPECT_EQ(DefineCFOP("2", "J", "SP", "000002", "Comercial", true, false), "5115");
        EXPECT_EQ(DefineCFOP("2", "F", "RJ", "000003", "Comercial", false, false), "6108");
        EXPECT_EQ(DefineCFOP("9", "J", "SP", "", "Comercial", true, false), "5152");
        // Even with rows kept by the reading, OP has to follow the latest operation, here from "2"
        // to "9".
        EXPECT_EQ(dm_->OP["CODIGO"].asString(), "9");
        parte("004568", "Manaus", "11222333000181");
        EXPECT_EQ(DefineCFOP("2", "J", "AM", "000003", "Comercial", true, false), "6110");
        exec("UPDATE TPOP SET ESTADO='5999' WHERE CODIGO='2'");
        // The reading still answers with the 5102 it saw first, not 5999. The customer on CF is in
        // Manaus, but the state passed is the company's own, so no zone code applies.
        EXPECT_EQ(DefineCFOP("2", "J", "SP", "000003", "Comercial", true, false), "5102");
    }
    parte("004569", "Campinas", "11222333000181");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000003", "Comercial", true, false), "5999");
    exec("DELETE FROM SELOS");
    EXPECT_EQ(DefineCFOP("2", "J", "SP", "000001", "Comercial", true, false), "5999");
    const LeituraCFOPPedido outra;
    // 000001 gave 6101 while ED0001 was in SELOS. This reading began after the delete, so it must
    // not inherit seals from the earlier one.
    EXPECT_EQ(CFOPProducaoPropria("6102", "000001"), "6102");
}

NVX_INSTANTIATE_DB_TEST(CFOPPedidoTest);

} // namespace
