#include "stock/recalculo/tests/recalculolancamentotest.h"
#include "stock/recalculo/recalculosaldo.h"

#include <map>

using nvx::stock::RecalculoSaldo;

namespace {

// Random postings of the operations that move stock, returns and sales settling the
// earlier rows they name, on three products; then each product rebuilt: the row the
// rebuild writes is the row the postings left.
TEST_P(RecalculoLancamentoTest, TheRebuiltRowIsTheRowThePostingsLeft)
{
    QRandomGenerator r(81);
    const std::vector<const char*> produtos = {"000001", "000002", "000003"};
    const int postados = LancamentosAleatorios(*this, r, produtos, 80);
    EXPECT_GT(postados, 50);
    RecalculoSaldo rec(conn(), QStringLiteral("001"), QDate::currentDate());
    for (const char* p : produtos) {
        SCOPED_TRACE(p);
        const QList<int> postada = linha(p);
        rec.RecSdProduto(QLatin1String(p));
        EXPECT_EQ(linha(p), postada);
    }
}

// A run over the whole branch reads at its start which tables hold items of which
// products and where their rows lie; postings made after that reading and before a
// product's batch (a first purchase, a first transfer, one more sale, a first posting
// creating the row) are in the rebuilt rows all the same.
TEST_P(RecalculoLancamentoTest, PostingsAfterTheRunReadTheBranchAreCounted)
{
    using Operacao = RecalculoLancamentoTest::Operacao;
    const Operacao compra{"Compra", "E", "FF", "6", "F00001", "movfor", "", ""};
    const Operacao venda{"Venda", "S", "CL", "2", "C00001", "movcli", "", ""};
    const Operacao transferencia{"Transf.Entrada", "E", "FI", "A", "DP", "movfil", "", ""};
    produto("000004");
    for (const char* p : {"000001", "000002", "000003"})
        estoque(p, 0);
    ASSERT_TRUE(lanca(compra, "000001", 9));
    ASSERT_TRUE(lanca(venda, "000001", 2));
    std::map<std::string, QList<int>> postadas;
    bool lancou = false;
    RecalculoSaldo rec(conn(), QStringLiteral("001"), QDate::currentDate());
    rec.todaAFilial = true;
    rec.produtosPorTransacao = 2;
    rec.interromper = [&] {
        if (lancou)
            return false;
        lancou = true;
        EXPECT_TRUE(lanca(venda, "000001", 1));
        EXPECT_TRUE(lanca(compra, "000002", 5));
        EXPECT_TRUE(lanca(transferencia, "000003", 4));
        EXPECT_TRUE(lanca(compra, "000004", 3));
        for (const char* p : {"000001", "000002", "000003", "000004"})
            postadas[p] = linha(p);
        return false;
    };
    const QStringList produtos{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003"),
                               QStringLiteral("000004")};
    ASSERT_EQ(rec.executa(produtos, nvx::stock::RotinaRecalculo::Saldo).falhas, QStringList());
    ASSERT_TRUE(lancou);
    for (const auto& [p, postada] : postadas) {
        SCOPED_TRACE(p);
        EXPECT_EQ(linha(p.c_str()), postada);
        EXPECT_NE(postada, QList<int>(7, 0));
    }
}

// A run over the whole branch reads each batch's sums while the batch before it writes:
// a sale posted after that read and before the batch holds its rows is in the rebuilt
// rows all the same.
TEST_P(RecalculoLancamentoTest, APostingBetweenABatchsReadAheadAndItsTurnIsCounted)
{
    using Operacao = RecalculoLancamentoTest::Operacao;
    const Operacao compra{"Compra", "E", "FF", "6", "F00001", "movfor", "", ""};
    const Operacao venda{"Venda", "S", "CL", "2", "C00001", "movcli", "", ""};
    const QStringList produtos{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003"),
                               QStringLiteral("000004"), QStringLiteral("000005"), QStringLiteral("000006")};
    for (const QString& p : produtos) {
        ASSERT_TRUE(lanca(compra, qPrintable(p), 9));
        ASSERT_TRUE(lanca(venda, qPrintable(p), 2));
    }
    RecalculoSaldo rec(conn(), QStringLiteral("001"), QDate::currentDate());
    rec.todaAFilial = true;
    rec.produtosPorTransacao = 2;
    QStringList feitos;
    std::map<QString, QList<int>> postadas;
    // After each batch, one more sale of every product still to come.
    rec.aoTerminarProduto = [&](int n, const QString& nbook) {
        feitos << nbook;
        if (n % 2 != 0)
            return;
        for (const QString& p : produtos)
            if (!feitos.contains(p)) {
                EXPECT_TRUE(lanca(venda, qPrintable(p), 1));
                postadas[p] = linha(qPrintable(p));
            }
    };
    ASSERT_EQ(rec.executa(produtos, nvx::stock::RotinaRecalculo::Saldo).falhas, QStringList());
    EXPECT_EQ(postadas.size(), 4u);
    for (const auto& [p, postada] : postadas) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(linha(qPrintable(p)), postada);
    }
}

NVX_INSTANTIATE_DB_TEST(RecalculoLancamentoTest);

} // namespace
