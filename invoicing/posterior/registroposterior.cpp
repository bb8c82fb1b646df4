#include "invoicing/posterior/registroposterior.h"
#include "core/forms/telas.h"
#include "invoicing/posterior/tfrmnfcgr.h"

namespace nvx::invoicing {

void registraTelasPosterior()
{
    core::registraTelaSimples<TFrmNFPos>(QStringLiteral("TFrmNFPos"));
    core::registraTelaSimples<TFrmNFCgr>(QStringLiteral("TFrmNFCgr"));
}

} // namespace nvx::invoicing
