/*
 * Ties the customer and event inventory screen to its class name for opening by name.
 */
#include "consignment/inventario/registroinventario.h"
#include "consignment/inventario/tfrminvcli.h"
#include "core/forms/telas.h"

namespace nvx::consignment {

void registraInventarioCliente()
{
    core::registraTelaSimples<TFrmInvcli>(QStringLiteral("TFrmInvcli"));
}

} // namespace nvx::consignment
