#include "cash/registroanalises.h"
#include "cash/tfrmanalcgr.h"
#include "cash/tfrmavvend.h"
#include "cash/tfrmcmargem.h"
#include "core/forms/telas.h"

namespace nvx::cash {

void registraTelasAnalises()
{
    core::registraTelaSimples<TFrmCMargem>(QStringLiteral("TFrmCMargem"));
    core::registraTelaSimples<TFrmAVVend>(QStringLiteral("TFrmAVVend"));
    core::registraTelaSimples<TFrmAnalCGR>(QStringLiteral("TFrmAnalCGR"));
}

} // namespace nvx::cash
