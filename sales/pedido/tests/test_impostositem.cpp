/*
 * Checks the tax figures CalculaImpostosItem writes on the current item of AuxPed, and their copy
 * to a movement row. A test changes product types or company settings by SQL, appends an item,
 * calls the calculation with the parameters of the operation and reads the same row back through v
 * and t. Those two read whichever row is current, so each check belongs to the item appended last.
 * The answer is a word: "OK", or one such as "CEST", "TPPROD" or "ERRO" that tells what stopped or
 * qualified the calculation.
 */
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "sales/pedido/copiaimpostos.h"
#include "sales/pedido/impostositem.h"
#include "sales/pedido/tests/impostostest.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// The customer on CF, the rates of MG, and four product types: books "L", a complete
// type "P", a tax-substitution type "S" and a type "X" without NCM.
class ImpostosItemTest : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        // ALIQINT is below ALIQ here so that the substitution tax for MG works out negative and
        // has to stop at zero.
        exec("INSERT INTO TABICMS (CODIGO, ALIQ, ALIQINT) VALUES ('MG', 12, 10)");
        dm_->CF.setParam("codigo", "004567");
        dm_->CF.setParam("tipo", "C");
        dm_->CF.open();
        tipo("L", "");
        exec("UPDATE TIPO_PRODUTO SET CSTNAC='00', ICMS=18 WHERE CODIGO='L'");
        tipo("P", "48201000");
        tipo("S", "48201000");
        // The two MVA columns carry the state in their names. RJ gets a markup of 40 and MG none,
        // so the same item gives a different substitution base in each state.
        exec("UPDATE TIPO_PRODUTO SET CSTNAC='10', ST=1, CEST='2800100', MVA_RJ=40, MVA_MG=0 WHERE CODIGO='S'");
        tipo("X", "");
        dm_->AuxPed.createDataSet();
    }
    void tipo(const char* codigo, const char* ncm)
    {
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, CLASSFISC, CSTNAC, CSOSN, UN, ORIGEM, CSTIPIS, CSTIPIE, CSTPIS, "
             "CSTCOFINS, CSTPISE, CSTCOFINSE, ICMS, PIS, COFINS) "
             "VALUES (?, ?, '00', '102', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)",
             {QString::fromLatin1(codigo), QString::fromLatin1(ncm)});
    }
    // Tipo_Produto is closed after the change so that the next calculation does not work from a
    // row loaded before it.
    void altera(const QString& sql)
    {
        exec(sql);
        dm_->Tipo_Produto.close();
    }
    // One buffer item: list price 100 and quantity 2 unless told otherwise.
    void item(const char* tipo, double valor, double prlista = 100, int qtde = 2, double frete = 0)
    {
        db::DataSet& a = dm_->AuxPed;
        a.append();
        a["NBOOK"] = "000001";
        a["TPPROD"] = tipo;
        a["PRLISTA"] = prlista;
        a["QTDE"] = qtde;
        a["VALOR"] = valor;
        a["VFRETE"] = frete;
        a.post();
    }
    // An outgoing sale to a company. Tests copy it and change only the fields that matter to them,
    // such as es, op and fj for a purchase from an individual.
    static ParametrosImpostoItem venda(const char* uf, bool contribuinte = true)
    {
        ParametrosImpostoItem p;
        p.es = "S";
        p.op = "2";
        p.uf = QString::fromLatin1(uf);
        p.tpnf = "NE";
        p.serie = "1";
        p.fj = "J";
        p.uso = "Comercial";
        p.contribuinte = contribuinte;
        return p;
    }
    double v(const char* c) { return dm_->AuxPed[QString::fromLatin1(c)].asFloat(); }
    QString t(const char* c) { return dm_->AuxPed[QString::fromLatin1(c)].asString(); }
};

struct CasoICMS {
    const char* nome;
    const char* ajuste; // statement run on the types first, may be empty
    bool valorVenda;    // PRVDICMS
    const char* tipo;
    double valor, prlista, frete;
    double base, aliquota, icms;
};

// Books take the list price times the quantity, 2 x 100 = 200, even with PRVDICMS set. Type P
// follows the flag: 160 + 10 of freight = 170 when set, 200 + 10 = 210 when not. A reduction of 20
// leaves 80 of a base of 100.
TEST_P(ImpostosItemTest, TheICMSBaseFollowsTheTypeTheListPriceAndTheReduction)
{
    const CasoICMS casos[] = {
        {"book without rate", "UPDATE TIPO_PRODUTO SET ICMS=0 WHERE CODIGO='L'", false, "L", 160, 100, 0, 0, 0, 0},
        {"book at list price", "", true, "L", 160, 100, 0, 200, 18, 36},
        {"sale value and freight", "", true, "P", 160, 100, 10, 170, 18, 30.60},
        {"list price and freight", "", false, "P", 160, 100, 10, 210, 18, 37.80},
        {"20% reduction", "UPDATE TIPO_PRODUTO SET REDICMS=20 WHERE CODIGO='P'", false, "P", 90, 50, 0, 80, 18, 14.40},
    };
    for (const CasoICMS& c : casos) {
        SCOPED_TRACE(c.nome);
        // The adjustments stay in the table from case to case, so the rates go back to their start
        // before the next one is applied.
        exec("UPDATE TIPO_PRODUTO SET ICMS=18, REDICMS=0");
        if (*c.ajuste)
            exec(c.ajuste);
        dm_->Tipo_Produto.close();
        exec("UPDATE EMPRESA SET PRVDICMS=?", {c.valorVenda});
        item(c.tipo, c.valor, c.prlista, 2, c.frete);
        EXPECT_EQ(CalculaImpostosItem("AUX", venda("SP")), "OK");
        EXPECT_NEAR(v("BASEICMS"), c.base, 1e-9);
        EXPECT_DOUBLE_EQ(v("ALIQICMS"), c.aliquota);
        EXPECT_DOUBLE_EQ(v("VICMS"), c.icms);
        EXPECT_EQ(t("CST"), "00");
        EXPECT_EQ(t("CFOP"), "5102");
    }
    // These read the row of the last case, so its place in the table matters. PIS and COFINS come
    // from the sale value of 90, not the list price of 100: 1.65% is 1.485, rounded to 1.49, and
    // 7.6% is 6.84.
    EXPECT_DOUBLE_EQ(v("PIS"), 1.65);
    EXPECT_DOUBLE_EQ(v("VPIS"), 1.49);
    EXPECT_DOUBLE_EQ(v("VCOFINS"), 6.84);
    EXPECT_EQ(t("CSTIPI"), "53");
    EXPECT_EQ(t("NCM"), "48201000");
}

TEST_P(ImpostosItemTest, OnlyImportedOriginsTakeFourPercentInAnotherState)
{
    // Indexed by ORIGEM, 0 to 8: origins 1, 2, 3 and 8 take 4%, the others keep the interstate
    // 12%.
    const double esperadas[] = {12, 4, 4, 4, 12, 12, 12, 12, 4};
    for (int origem = 0; origem <= 8; ++origem) {
        SCOPED_TRACE(origem);
        altera(QStringLiteral("UPDATE TIPO_PRODUTO SET ORIGEM=%1 WHERE CODIGO='P'").arg(origem));
        item("P", 200);
        EXPECT_EQ(CalculaImpostosItem("AUX", venda("RJ")), "OK");
        EXPECT_DOUBLE_EQ(v("ALIQICMS"), esperadas[origem]);
        EXPECT_EQ(t("ORIG"), QString::number(origem));
        EXPECT_EQ(t("CFOP"), "6102");
    }
}

// For RJ the base of 100 grows by the MVA of 40 to 140. At 20% that is 28, less the 12 of ICMS
// already charged, which leaves 16.
TEST_P(ImpostosItemTest, TaxSubstitutionInsideAndOutsideTheState)
{
    item("S", 100, 50);
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("SP")), "OK");
    EXPECT_EQ(t("CST"), "60");
    EXPECT_EQ(t("CFOP"), "5405");
    EXPECT_DOUBLE_EQ(v("VICMS"), 0);
    EXPECT_DOUBLE_EQ(v("VST"), 0);

    item("S", 100, 50);
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("RJ")), "OK");
    EXPECT_EQ(t("CST"), "10");
    EXPECT_EQ(t("CFOP"), "6404");
    EXPECT_DOUBLE_EQ(v("VICMS"), 12);
    EXPECT_DOUBLE_EQ(v("MVA"), 40);
    EXPECT_DOUBLE_EQ(v("BASEICMSST"), 140);
    EXPECT_DOUBLE_EQ(v("ALIQICMSST"), 20);
    EXPECT_DOUBLE_EQ(v("VST"), 16);

    // Internal rate of MG (10) below the interstate one (12): no ST is due.
    item("S", 100, 50);
    // 10% of 100 is 10, less 12 of ICMS gives -2, which is written as zero.
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("MG")), "OK");
    EXPECT_DOUBLE_EQ(v("BASEICMSST"), 100);
    EXPECT_DOUBLE_EQ(v("VST"), 0);

    // A non-contributor elsewhere gets "60" like a sale inside the state.
    item("S", 100, 50);
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("RJ", false)), "OK");
    EXPECT_EQ(t("CST"), "60");

    altera("UPDATE TIPO_PRODUTO SET CEST='' WHERE CODIGO='S'");
    item("S", 100, 50);
    // An empty CEST is reported, yet the taxes are still written, unlike the refused items further
    // down that keep their old values.
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("RJ")), "CEST");
    EXPECT_DOUBLE_EQ(v("VST"), 16);
}

TEST_P(ImpostosItemTest, ExportConsumerDocumentsAndPurchasesFromIndividuals)
{
    // The 5 put in BASEICMS beforehand is still there afterwards, which shows that an export
    // leaves the column untouched instead of clearing it.
    item("S", 100, 50);
    dm_->AuxPed.edit();
    dm_->AuxPed["BASEICMS"] = 5.0;
    dm_->AuxPed.post();
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("EX")), "OK");
    EXPECT_EQ(t("CST"), "41");
    EXPECT_DOUBLE_EQ(v("BASEICMS"), 5);
    EXPECT_DOUBLE_EQ(v("VST"), 0);

    ParametrosImpostoItem nfce = venda("SP", false);
    nfce.tpnf = "NC";
    item("P", 100);
    EXPECT_EQ(CalculaImpostosItem("AUX", nfce), "OK");
    EXPECT_EQ(t("CFOP"), "5102");

    ParametrosImpostoItem compra = venda("SP");
    compra.es = "E";
    compra.op = "6";
    compra.fj = "F";
    item("P", 100);
    EXPECT_EQ(CalculaImpostosItem("AUX", compra), "OK");
    // The incoming code, CSTPISE of the type, is used in place of the outgoing "01", while the
    // amounts are all zero.
    EXPECT_EQ(t("CSTPIS"), "50");
    for (const char* c : {"BASEICMS", "VICMS", "BASEIPI", "VIPI", "VST", "PIS", "VPIS", "VCOFINS"})
        EXPECT_DOUBLE_EQ(v(c), 0) << c;

    // Stays in force for the rest of the test, so it comes last. The export that gave "41" now
    // gives "300".
    exec("UPDATE EMPRESA SET CRT=1");
    item("S", 100, 50);
    EXPECT_EQ(CalculaImpostosItem("AUX", venda("EX")), "OK");
    EXPECT_EQ(t("CST"), "300");
}

// NREGANT points at the earlier row of 3 units, of which 1 comes back: 100 / 3 = 33.33, 18 / 3 = 6
// and 1.65 / 3 = 0.55. Rates are not divided. The item's own value of 50 plays no part in the
// base.
TEST_P(ImpostosItemTest, AReturnTakesItsShareOfTheEarlierItemRoundedToCents)
{
    exec("INSERT INTO MOVCLI (NREG, QTDE, BASEICMS, ALIQICMS, VICMS, PIS, VPIS) VALUES (77, 3, 100, 18, 18, 1.65, 1.65)");
    item("P", 50, 50, 1);
    dm_->AuxPed.edit();
    dm_->AuxPed["NREGANT"] = 77;
    dm_->AuxPed.post();
    ParametrosImpostoItem dev = venda("SP");
    dev.op = "3";
    dev.origemNF = "Dev/Acerto";
    EXPECT_EQ(CalculaImpostosItem("AUX", dev), "OK");
    EXPECT_DOUBLE_EQ(v("BASEICMS"), 33.33);
    EXPECT_DOUBLE_EQ(v("VICMS"), 6);
    EXPECT_DOUBLE_EQ(v("ALIQICMS"), 18);
    EXPECT_DOUBLE_EQ(v("VPIS"), 0.55);
    EXPECT_DOUBLE_EQ(v("PIS"), 1.65);
}

TEST_P(ImpostosItemTest, TheComputedTaxesAreCopiedToTheMovementRowBeingPosted)
{
    item("S", 100, 50);
    ASSERT_EQ(CalculaImpostosItem("AUX", venda("RJ")), "OK");
    db::Query mov(&conn());
    // No row has NREG 0, so the query opens empty and only supplies the columns for the append.
    mov.setSql("select * from MOVCLI where NREG=0");
    mov.open();
    mov.append();
    mov["NREG"] = 5;
    // Has to run between append and post, while the new row can still take values. Only the target
    // is passed; the source is the current AuxPed item.
    CopiaImpostosItem(mov);
    mov.post();
    EXPECT_EQ(scalar("SELECT CST FROM MOVCLI WHERE NREG=5").toString(), "10");
    EXPECT_EQ(scalar("SELECT CFOP FROM MOVCLI WHERE NREG=5").toString(), "6404");
    EXPECT_DOUBLE_EQ(scalar("SELECT VST FROM MOVCLI WHERE NREG=5").toDouble(), 16);
    EXPECT_DOUBLE_EQ(scalar("SELECT MVA FROM MOVCLI WHERE NREG=5").toDouble(), 40);
}

// A refused or failed item keeps every column and is not left in edit.
TEST_P(ImpostosItemTest, ARefusedItemIsLeftExactlyAsItWas)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* uf;
        const char* resposta;
    };
    // ZZ fails because TIPO_PRODUTO is given MVA columns by state and has none for it. That error
    // surfaces inside the calculation, so it also proves that a failure midway is undone.
    const Caso casos[] = {
        {"type without NCM", "X", "SP", "TPPROD"},
        {"book type without CST", "L", "SP", "TPPROD"},
        {"no type", "", "SP", "TPPROD"},
        {"state without MVA column", "S", "ZZ", "ERRO"},
    };
    altera("UPDATE TIPO_PRODUTO SET CSTNAC='' WHERE CODIGO='L'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        item(c.tipo, 100);
        // Marker values that no type holds, so that any column overwritten before the refusal
        // shows up.
        dm_->AuxPed.edit();
        dm_->AuxPed["CST"] = "ZZ";
        dm_->AuxPed["UN"] = "CX";
        dm_->AuxPed.post();
        EXPECT_EQ(CalculaImpostosItem("AUX", venda(c.uf)), c.resposta);
        EXPECT_FALSE(dm_->AuxPed.editing());
        EXPECT_EQ(t("CST"), "ZZ");
        EXPECT_EQ(t("UN"), "CX");
        EXPECT_TRUE(dm_->AuxPed["CFOP"].isNull());
        EXPECT_TRUE(dm_->AuxPed["NCM"].isNull());
    }
}

// The TEST_P bodies run only through an instantiation of their suite, which this line supplies.
NVX_INSTANTIATE_DB_TEST(ImpostosItemTest);

} // namespace
