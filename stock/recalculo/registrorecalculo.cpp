/*
 * Binds the form class TFrmRSdLv to the name string identifying its screen.
 */
#include "stock/recalculo/registrorecalculo.h"
#include "core/forms/telas.h"
#include "stock/recalculo/tfrmrsdlv.h"

namespace nvx::stock {

void registraTelaRecalculo()
{
    core::registraTelaSimples<TFrmRSdLv>(QStringLiteral("TFrmRSdLv"));
}

} // namespace nvx::stock
