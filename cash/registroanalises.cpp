#include "cash/registroanalises.h"
#include "cash/tfrmanalcgr.h"
#include "cash/tfrmavvend.h"
#include "cash/tfrmccad.h"
#include "cash/tfrmclipvend.h"
#include "cash/tfrmcmargem.h"
#include "cash/tfrmescvend.h"
#include "cash/tfrmlistaed.h"
#include "core/forms/telas.h"

namespace nvx::cash {

void registraTelasAnalises()
{
    core::registraTelaSimples<TFrmCMargem>(QStringLiteral("TFrmCMargem"));
    core::registraTelaSimples<TFrmAVVend>(QStringLiteral("TFrmAVVend"));
    core::registraTelaSimples<TFrmAnalCGR>(QStringLiteral("TFrmAnalCGR"));
    core::registraTelaSimples<TFrmEscVend>(QStringLiteral("TFrmEscVend"));
    core::registraTelaSimples<TFrmClipVend>(QStringLiteral("TFrmClipVend"));
    core::registraTelaSimples<TFrmListaEd>(QStringLiteral("TFrmListaEd"));
    core::registraTelaSimples<TFrmCCad>(QStringLiteral("TFrmCCad"));
}

} // namespace nvx::cash
