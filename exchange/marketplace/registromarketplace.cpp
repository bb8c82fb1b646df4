/*
 * Passes core's screen registration the marketplace's form classes, each with its own class name
 * as the text key; the key repeats that name letter for letter, so renaming a class means changing
 * both.
 */
#include "exchange/marketplace/registromarketplace.h"
#include "core/forms/telas.h"
#include "exchange/marketplace/tfrmexpev.h"
#include "exchange/marketplace/tfrmimppedev.h"
#include "exchange/marketplace/tfrmimpxlsev.h"
#include "exchange/marketplace/tfrmrastreioev.h"

namespace nvx::exchange::marketplace {

void registraTelas()
{
    core::registraTelaSimples<TFrmImpXLSEV>(QStringLiteral("TFrmImpXLSEV"));
    core::registraTelaSimples<TFrmExpEV>(QStringLiteral("TFrmExpEV"));
    core::registraTelaSimples<TFrmImpPedEV>(QStringLiteral("TFrmImpPedEV"));
    core::registraTelaSimples<TFrmRastreioEV>(QStringLiteral("TFrmRastreioEV"));
}

} // namespace nvx::exchange::marketplace
