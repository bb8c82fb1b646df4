/*
 * Ties the class TFrmAltDevFF to its own name in the screen registry.
 */
#include "orders/devolucao/registrodevolucao.h"
#include "core/forms/telas.h"
#include "orders/devolucao/tfrmaltdevff.h"

namespace nvx::orders {

void registraTelasDevolucao()
{
    core::registraTelaSimples<TFrmAltDevFF>(QStringLiteral("TFrmAltDevFF"));
}

} // namespace nvx::orders
