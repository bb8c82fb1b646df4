#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "stock/estoque/linhaestoque.h"

#include <gtest/gtest.h>

using nvx::stock::DeltasEstoque;

namespace {

class LinhaEstoqueTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Two marketplaces, one of them with a name that cannot be a column.
        exec("alter table estoque add column ML integer");
        exec("insert into tab_mp (cod_mp, filial) values ('ML', '01')");
        exec("insert into tab_mp (cod_mp, filial) values ('X;drop table livros', '01')");
    }
    int coluna(const char* c, const char* nbook = "000001")
    {
        return conta(QStringLiteral("select %1 from estoque where nbook = ? and filial = '01'").arg(QString::fromLatin1(c)),
                     {QString::fromLatin1(nbook)});
    }
};

// Every column moves by its own delta, a missing row starts at zero with the product's
// DI, the row is flagged for export and its marketplace marks cleared.
TEST_P(LinhaEstoqueTest, EachColumnMovesByItsDeltaAndTheRowIsFlagged)
{
    const char* colunas[] = {"disp", "dp", "reserva", "qtped", "exame", "consig", "ev", "qtsep"};
    DeltasEstoque d{1, 2, 3, 4, 5, 6, 7, 8};
    nvx::stock::MovimentaEstoque(conn(), QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("I"), d);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(coluna(colunas[i]), i + 1) << colunas[i];
    EXPECT_EQ(scalar("select di from estoque where nbook = '000001'").toString(), QStringLiteral("I"));

    exec("update estoque set ml = 1, atualizar = 'T', dtatu = null");
    nvx::stock::LinhasEstoque lote(conn(), QStringLiteral("01"));
    lote.movimenta(QStringLiteral("000001"), QStringLiteral("D"), {-3, 0, 0, 0, 0, 0, 0, -10});
    lote.movimenta(QStringLiteral("000002"), QStringLiteral("D"), {0, 0, 0, 2});
    EXPECT_EQ(coluna("disp"), -2);
    EXPECT_EQ(coluna("qtsep"), -2);
    EXPECT_EQ(coluna("dp"), 2);
    EXPECT_EQ(coluna("qtped", "000002"), 2);
    EXPECT_EQ(coluna("disp", "000002"), 0);
    EXPECT_TRUE(scalar("select ml from estoque where nbook = '000001'").isNull());
    EXPECT_EQ(conta("select count(*) from estoque where atualizar = 'S' and dtatu is not null"), 2);
    // The existing row keeps its DI; the product table is untouched by the odd code.
    EXPECT_EQ(scalar("select di from estoque where nbook = '000001'").toString(), QStringLiteral("I"));
    EXPECT_EQ(conta("select count(*) from estoque"), 2);

    // A row the caller has read moves by a plain update with the same flag and marks;
    // one that is not there after all is created with the product's DI.
    exec("update estoque set ml = 1, atualizar = 'T', dtatu = null");
    lote.movimentaExistente(QStringLiteral("000001"), QStringLiteral("D"), {5, 1});
    lote.movimentaExistente(QStringLiteral("000003"), QStringLiteral("I"), {0, 0, 4});
    EXPECT_EQ(coluna("disp"), 3);
    EXPECT_EQ(coluna("dp"), 3);
    EXPECT_EQ(coluna("qtsep"), -2);
    EXPECT_TRUE(scalar("select ml from estoque where nbook = '000001'").isNull());
    EXPECT_EQ(coluna("reserva", "000003"), 4);
    EXPECT_EQ(scalar("select di from estoque where nbook = '000003'").toString(), QStringLiteral("I"));
    EXPECT_EQ(conta("select count(*) from estoque where atualizar = 'S' and dtatu is not null and nbook <> '000002'"), 2);
    EXPECT_EQ(scalar("select atualizar from estoque where nbook = '000002'").toString(), QStringLiteral("T"));
}

TEST_P(LinhaEstoqueTest, TheOriginFlagFollowsTheCurrencyCode)
{
    EXPECT_EQ(nvx::stock::DIMoeda(QStringLiteral("D")), QStringLiteral("I"));
    EXPECT_EQ(nvx::stock::DIMoeda(QStringLiteral("R$")), QStringLiteral("D"));
    EXPECT_EQ(nvx::stock::DIMoeda(QString()), QStringLiteral("D"));
}

// Two workstations moving one row a thousand times each, the first creating it: no
// unit is lost and there is one row.
TEST_P(LinhaEstoqueTest, TwoWorkstationsMovingOneRowLoseNothing)
{
    const auto erros = aoMesmoTempo(2, [](nvx::db::Connection& c, int estacao) {
        nvx::stock::LinhasEstoque lote(c, QStringLiteral("01"));
        for (int i = 0; i < 1000; ++i) {
            nvx::stock::TravaLinhasEstoque(c, QStringLiteral("01"), {QStringLiteral("000001")});
            lote.movimenta(QStringLiteral("000001"), QStringLiteral("D"), {estacao == 0 ? 1 : 2, 0, -1});
        }
    });
    for (const auto& e : erros)
        EXPECT_EQ(e, std::string());
    EXPECT_EQ(conta("select count(*) from estoque"), 1);
    EXPECT_EQ(coluna("disp"), 3000);
    EXPECT_EQ(coluna("reserva"), -2000);
}

NVX_INSTANTIATE_DB_TEST(LinhaEstoqueTest);

} // namespace
