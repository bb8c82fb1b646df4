/*
 * Adds the map-split screen to the screen registry, where it is found by name.
 */
#include "consignment/mapas/registromapas.h"
#include "consignment/mapas/tfrmdesdobramapaconsig.h"
#include "core/forms/telas.h"

namespace nvx::consignment {

void registraMapas()
{
    core::registraTelaSimples<TfrmDesdobraMapaConsig>(QStringLiteral("TfrmDesdobraMapaConsig"));
}

} // namespace nvx::consignment
