#include "stock/recalculo/tests/recalculolancamentotest.h"
#include "stock/recalculo/recalculosaldo.h"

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

NVX_INSTANTIATE_DB_TEST(RecalculoLancamentoTest);

} // namespace
