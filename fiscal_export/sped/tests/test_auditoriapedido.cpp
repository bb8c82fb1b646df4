#include "fiscal_export/sped/tauditoriasped.h"
#include "core/testing/sistematest.h"
#include <gtest/gtest.h>
namespace {
class AuditoriaPedidoTest : public nvx::testing::SistemaTest {};
TEST_P(AuditoriaPedidoTest, Placeholder) {}
}
NVX_INSTANTIATE_DB_TEST(AuditoriaPedidoTest);
