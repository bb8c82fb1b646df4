// The product record's codes and the texts they show.
#include "catalog/produto.h"

#include <gtest/gtest.h>

using namespace nvx::catalog;

// Fallbacks differ between the functions: an unknown binding code gives an empty text, while
// RotuloColuna hands back the column name it was given, as with "TITLE". Used ("U", "S") and
// out-of-catalogue ("X", "D") are separate groups, and an empty status is not a used one.
TEST(ProdutoRecord, CodesAndTheirTexts)
{
    EXPECT_TRUE(StatusUsado(QStringLiteral("U")) && StatusUsado(QStringLiteral("S")));
    EXPECT_FALSE(StatusUsado(QStringLiteral("X")) || StatusUsado(QString()));
    EXPECT_TRUE(StatusForaDeCatalogo(QStringLiteral("X")) && StatusForaDeCatalogo(QStringLiteral("D")));
    EXPECT_FALSE(StatusForaDeCatalogo(QStringLiteral("U")));
    EXPECT_EQ(TextoEncadernacao(QStringLiteral("C")), QStringLiteral("Capa Dura"));
    EXPECT_EQ(TextoEncadernacao(QStringLiteral("E")), QStringLiteral("e-book"));
    EXPECT_EQ(TextoEncadernacao(QStringLiteral("Z")), QString());
    EXPECT_EQ(TextoOrigem(QStringLiteral("I")), QStringLiteral("Importado"));
    EXPECT_EQ(TextoSituacao(false), QStringLiteral("Inativo"));
    EXPECT_EQ(RotuloColuna(QStringLiteral("prcusto")), QStringLiteral("Custo Médio"));
    EXPECT_EQ(RotuloColuna(QStringLiteral("TITLE")), QStringLiteral("TITLE"));
}
