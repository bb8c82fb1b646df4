#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <gtest/gtest.h>

using nvx::core::principal;
using nvx::stock::ProdutoEstoque;

namespace {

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
    EXPECT_EQ(conta("select count(*) from movfil where nped = ? and qtde = 2 and es = 'S'", {saida}), 1);
    EXPECT_EQ(scalar("select atualizar from estoque where nbook = '000001'").toString(), QStringLiteral("S"));
}

TEST_P(LancamentoEstoqueTest, AnEntryKeepsNothingWhenALaterStepFails)
{
    {
        nvx::db::Transaction t(conn());
        nvx::stock::EntradaEstoque e(conn(), QStringLiteral("IMPORTACAO"));
        EXPECT_DOUBLE_EQ(e.soma(p_, QString(), QStringLiteral("E1"), 2), 20.0);
        ProdutoEstoque outro = p_;
        outro.nbook = QStringLiteral("000002");
        // The collection mode adds only what is missing.
        e.soma(outro, QStringLiteral("Acervo"), QString(), 1);
        EXPECT_DOUBLE_EQ(e.soma(outro, QStringLiteral("Acervo"), QString(), 1), 0.0);
        e.fecha(30);
        EXPECT_EQ(disp(), 2);
        EXPECT_EQ(scalar("select locest from estoque where nbook = '000001'").toString(), QStringLiteral("E1"));
        EXPECT_EQ(conta("select count(*) from movfil where nped = ?", {e.nped()}), 2);
        // Not committed: the transaction ends here as if a later step had failed.
    }
    EXPECT_EQ(conta("select count(*) from ctr"), 0);
    EXPECT_EQ(conta("select count(*) from movfil"), 0);
    EXPECT_EQ(conta("select count(*) from estoque"), 0);
}

NVX_INSTANTIATE_DB_TEST(LancamentoEstoqueTest);

} // namespace
