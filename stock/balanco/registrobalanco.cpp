#include "stock/balanco/registrobalanco.h"
#include "core/forms/telas.h"
#include "stock/balanco/tfrmajbal.h"

namespace nvx::stock {

void registraTelasBalanco()
{
    core::registraTelaSimples<TFrmAjBal>(QStringLiteral("TFrmAjBal"));
}

} // namespace nvx::stock
