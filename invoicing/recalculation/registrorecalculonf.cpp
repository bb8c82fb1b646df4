/*
 * Ties the screen class TFrmRecalcNF to its own name in the screen registry.
 */
#include "invoicing/recalculation/registrorecalculonf.h"
#include "core/forms/telas.h"
#include "invoicing/recalculation/tfrmrecalcnf.h"

namespace nvx::invoicing {

void registraTelasRecalculoNF()
{
    core::registraTelaSimples<TFrmRecalcNF>(QStringLiteral("TFrmRecalcNF"));
}

} // namespace nvx::invoicing
