/*
 * Ties each stock adjustment screen class to the text name it is opened by, so that opening one
 * needs no knowledge of its class.
 */
#include "stock/ajustes/registroajustes.h"
#include "core/forms/telas.h"
#include "stock/ajustes/tfrmajest.h"
#include "stock/ajustes/tfrmajneg.h"
#include "stock/ajustes/tfrmcajest.h"

namespace nvx::stock {

void registraTelasAjustes()
{
    core::registraTelaSimples<TFrmAjest>(QStringLiteral("TFrmAjest"));
    core::registraTelaSimples<TFrmAjNeg>(QStringLiteral("TFrmAjNeg"));
    core::registraTelaSimples<TFrmCAjest>(QStringLiteral("TFrmCAjest"));
}

} // namespace nvx::stock
