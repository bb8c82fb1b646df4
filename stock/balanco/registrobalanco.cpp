/*
 * Puts the adjustment form and the hub form into the screen registry, each under its own class
 * name.
 */
#include "stock/balanco/registrobalanco.h"
#include "core/forms/telas.h"
#include "stock/balanco/tfrmajbal.h"
#include "stock/balanco/tfrmbal.h"

namespace nvx::stock {

void registraTelasBalanco()
{
    core::registraTelaSimples<TFrmAjBal>(QStringLiteral("TFrmAjBal"));
    core::registraTelaSimples<TFrmBal>(QStringLiteral("TFrmBal"));
}

} // namespace nvx::stock
