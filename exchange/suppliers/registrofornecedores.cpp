/*
 * Ties the name TFrmEstForn to its class, so the screen opens by text.
 */
#include "exchange/suppliers/registrofornecedores.h"
#include "core/forms/telas.h"
#include "exchange/suppliers/tfrmestforn.h"

namespace nvx::exchange {

void registraTelasFornecedores()
{
    core::registraTelaSimples<TFrmEstForn>(QStringLiteral("TFrmEstForn"));
}

} // namespace nvx::exchange
