/*
 * Recalculates the stored taxes of an invoiced sale and checks that either both items are
 * rewritten or neither is. The fixture stores the order, its items and their product types, but no
 * invoice row; a test adds that through notaPara(), whose state affects the outcome.
 * RecalculaImpostosPedido() is then called and the columns are read back from MOVCLI. The stale
 * ICMS of 1.23 and the empty CFOP serve as markers of an untouched row.
 */
#include "core/sistema/tdm.h"
#include "sales/pedido/recalculaimpostos.h"
#include "sales/pedido/tests/impostostest.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// An invoiced sale (order 10, NF-e 500) to the contributor, with two stored items of
// a complete type and of a tax-substitution type; their ICMS value is stale (1.23).
class RecalculaImpostosTest : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        for (const char* t : {"P", "S"})
            exec("INSERT INTO TIPO_PRODUTO (CODIGO, CLASSFISC, CSTNAC, UN, ORIGEM, CSTIPIS, CSTIPIE, CSTPIS, "
                 "CSTCOFINS, CSTPISE, CSTCOFINSE, ICMS, CEST, MVA_RJ) "
                 "VALUES (?, '48201000', '00', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, '2800100', 40)",
                 {QString::fromLatin1(t)});
        // Both types start out equal; this turns S into the substitution one, so the two items
        // differ through CSTNAC and ST alone.
        exec("UPDATE TIPO_PRODUTO SET CSTNAC='10', ST=1 WHERE CODIGO='S'");
        exec("INSERT INTO CTR (NPED, NF, SERIE, TPNF, CLIFORN, TIPO, ES, FILIAL, OP) "
             "VALUES (10, 500, '1', 'NE', '004567', 'C', 'S', '001', '2')");
        for (int nreg : {1, 2})
            exec("INSERT INTO MOVCLI (NREG, NPED, NBOOK, TPPROD, PRLISTA, QTDE, VLVENDA, VICMS) "
                 "VALUES (?, 10, '000001', ?, 100, 2, 150, 1.23)",
                 {nreg, QString::fromLatin1(nreg == 1 ? "P" : "S")});
    }
    void notaPara(const char* uf)
    {
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, UF) VALUES (10, 500, '1', 'NE', ?)",
             {QString::fromLatin1(uf)});
    }
    double coluna(const char* c, int nreg)
    {
        return scalar(QStringLiteral("SELECT %1 FROM MOVCLI WHERE NREG=?").arg(QString::fromLatin1(c)), {nreg})
            .toDouble();
    }
};

TEST_P(RecalculaImpostosTest, EveryItemOfTheInvoiceIsComputedAgain)
{
    notaPara("RJ");
    QString mensagem;
    EXPECT_TRUE(RecalculaImpostosPedido(10, &mensagem)) << mensagem.toStdString();
    EXPECT_DOUBLE_EQ(coluna("VICMS", 1), 24);
    EXPECT_EQ(scalar("SELECT CFOP FROM MOVCLI WHERE NREG=1").toString(), "6102");
    // CFOPs starting with 6 are for sales to another state; item 2 gets a different one because of
    // its substitution type.
    EXPECT_EQ(scalar("SELECT CFOP FROM MOVCLI WHERE NREG=2").toString(), "6404");
    EXPECT_DOUBLE_EQ(coluna("VST", 2), 32);
}

TEST_P(RecalculaImpostosTest, AnOrderWithoutInvoiceIsLeftAlone)
{
    // CTR already has NF 500, yet without an NFISCAL row the call succeeds and changes nothing.
    // The message pointer may be left out.
    EXPECT_TRUE(RecalculaImpostosPedido(10));
    EXPECT_DOUBLE_EQ(coluna("VICMS", 1), 1.23);
}

TEST_P(RecalculaImpostosTest, AFailureHalfWayKeepsEveryStoredRow)
{
    // The second item needs the MVA of a state that does not exist.
    notaPara("ZZ");
    QString mensagem;
    EXPECT_FALSE(RecalculaImpostosPedido(10, &mensagem));
    EXPECT_TRUE(mensagem.contains("pedido 10")) << mensagem.toStdString();
    // Item 1 has nothing wrong of its own, so finding it unchanged too shows that the rows are
    // kept together or not at all.
    for (int nreg : {1, 2}) {
        EXPECT_DOUBLE_EQ(coluna("VICMS", nreg), 1.23);
        EXPECT_TRUE(scalar(QStringLiteral("SELECT CFOP FROM MOVCLI WHERE NREG=%1").arg(nreg)).isNull());
    }
}

NVX_INSTANTIATE_DB_TEST(RecalculaImpostosTest);

} // namespace
