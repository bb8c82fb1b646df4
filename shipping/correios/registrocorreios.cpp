/*
 * Registers the label form TFrmEtiquetas with the core screen registry under its class name.
 */
#include "shipping/correios/registrocorreios.h"
#include "core/forms/telas.h"
#include "shipping/correios/tfrmetiquetas.h"

namespace nvx::correios {

void registraTelas()
{
    nvx::core::registraTelaSimples<TFrmEtiquetas>(QStringLiteral("TFrmEtiquetas"));
}

} // namespace nvx::correios
