/*
 * Binds each inventory screen class to the text name it is looked up by, through the core screen
 * registry.
 */
#include "stock/inventario/registroinventario.h"
#include "core/forms/telas.h"
#include "stock/inventario/tfrminventario.h"
#include "stock/inventario/tfrmposcorte.h"

namespace nvx::stock {

void registraTelasInventario()
{
    core::registraTelaSimples<TFrmInventario>(QStringLiteral("TFrmInventario"));
    core::registraTelaSimples<TFrmPosCorte>(QStringLiteral("TFrmPosCorte"));
}

} // namespace nvx::stock
