#include "cash/travacaixa.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/transaction.h"

namespace {

using nvx::testing::SistemaTest;

class TravaCaixaTest : public SistemaTest {};

// The lock lives in the caller's transaction only; each register has a row of its
// own, and a call outside a transaction is a programming error.
TEST_P(TravaCaixaTest, OneCounterRowPerBranchAndRegister)
{
    {
        nvx::db::Transaction t(conn());
        EXPECT_EQ(nvx::cash::TravaCaixa(conn(), QStringLiteral("001"), QStringLiteral("1")), 0);
        EXPECT_EQ(nvx::cash::TravaCaixa(conn(), QStringLiteral("002"), QStringLiteral("1")), 0);
        t.commit();
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from proxcod where serie like 'CX%'")), 2);
    EXPECT_THROW(nvx::cash::TravaCaixa(conn(), QStringLiteral("001"), QStringLiteral("1")), std::logic_error);
}

NVX_INSTANTIATE_DB_TEST(TravaCaixaTest);

} // namespace
