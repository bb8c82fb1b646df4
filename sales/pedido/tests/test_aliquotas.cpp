/*
 * Checks which column and row the ICMS rate and the MVA are taken from, using values that differ
 * in every seeded cell so that a wrong choice shows in the number.
 */
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/dberror.h"
#include "sales/pedido/aliquotas.h"

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

// A branch in SP, the rates of SP and RJ, and one product type with MVAs for RJ and TO.
class AliquotasTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec("INSERT INTO EMPRESA (FILIAL, ESTADO) VALUES ('001', 'SP')");
        exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('SP', 'SAO PAULO', 7, 18)");
        exec("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('RJ', 'RIO DE JANEIRO', 12, 20)");
        exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, MVA_RJ, MVA_TO) VALUES ('P', 'PAPELARIA', 40, 35.5)");
        dm_->Tipo_Produto.open();
        // MVAEstado receives only the state: the product type is the current row of this dataset,
        // so it must be positioned first.
        dm_->Tipo_Produto.locate("CODIGO", "P");
    }
};

TEST_P(AliquotasTest, RatesComeFromTheStateRowAndAnEmptyStateIsTheBranchs)
{
    EXPECT_DOUBLE_EQ(AliquotaICMS("Interna", "RJ"), 20);
    EXPECT_DOUBLE_EQ(AliquotaICMS("Interestadual", "RJ"), 12);
    // Only "Interna" reads ALIQINT here; the empty and the unknown kind both read ALIQ.
    EXPECT_DOUBLE_EQ(AliquotaICMS("", "RJ"), 12);
    EXPECT_DOUBLE_EQ(AliquotaICMS("Interna", ""), 18);
    EXPECT_DOUBLE_EQ(AliquotaICMS("Outra", ""), 7);
    EXPECT_DOUBLE_EQ(AliquotaICMS("Interna", "MG"), 0);
    // The quoted text is compared as a plain code, matches no row and gives 0.
    EXPECT_DOUBLE_EQ(AliquotaICMS("Interna", "SP' OR '1'='1"), 0);
}

TEST_P(AliquotasTest, TheMVAColumnIsChosenOnlyAmongTheStates)
{
    EXPECT_DOUBLE_EQ(MVAEstado("RJ"), 40);
    EXPECT_DOUBLE_EQ(MVAEstado("TO"), 35.5);
    EXPECT_DOUBLE_EQ(MVAEstado("SP"), 0);
    EXPECT_DOUBLE_EQ(MVAEstado("EX"), 0);
    EXPECT_DOUBLE_EQ(MVAEstado(""), 0);
    // "NOME" is a real column and is still refused: existing is not enough, the text must be a
    // state.
    for (const char* ruim : {"XX", "NOME", "RJ, CODIGO", "ICMS"})
        EXPECT_THROW(MVAEstado(QString::fromLatin1(ruim)), db::DbError) << ruim;
}

NVX_INSTANTIATE_DB_TEST(AliquotasTest);

} // namespace
