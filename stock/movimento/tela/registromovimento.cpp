/*
 * Ties the form class TFrmCMovEst to its own name through core's form registration.
 */
#include "stock/movimento/tela/registromovimento.h"
#include "core/forms/telas.h"
#include "stock/movimento/tela/tfrmcmovest.h"

namespace nvx::stock {

void registraMovimento()
{
    core::registraTelaSimples<TFrmCMovEst>(QStringLiteral("TFrmCMovEst"));
}

} // namespace nvx::stock
