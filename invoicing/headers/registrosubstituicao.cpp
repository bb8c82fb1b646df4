/*
 * Registers the two document replacement screens by class name; this must run before either can be
 * opened by that name.
 */
#include "invoicing/headers/registrosubstituicao.h"
#include "core/forms/telas.h"
#include "invoicing/headers/tfrmnfsubstcf.h"
#include "invoicing/headers/tfrmtrocanf.h"

namespace nvx::invoicing {

void registraTelasSubstituicao()
{
    core::registraTelaSimples<TFrmNFSubstCF>(QStringLiteral("TFrmNFSubstCF"));
    core::registraTelaSimples<TFrmTrocaNF>(QStringLiteral("TFrmTrocaNF"));
}

} // namespace nvx::invoicing
