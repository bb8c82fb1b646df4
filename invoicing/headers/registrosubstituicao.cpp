#include "invoicing/headers/registrosubstituicao.h"
#include "core/forms/telas.h"
#include "invoicing/headers/tfrmnfsubstcf.h"

namespace nvx::invoicing {

void registraTelasSubstituicao()
{
    core::registraTelaSimples<TFrmNFSubstCF>(QStringLiteral("TFrmNFSubstCF"));
}

} // namespace nvx::invoicing
