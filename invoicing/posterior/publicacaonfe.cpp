#include "invoicing/posterior/publicacaonfe.h"
#include "invoicing/tfrmnfe.h"

namespace nvx::invoicing {

void PublicaNFeAutorizada(const PublicacaoNFe& p)
{
    if (!FrmNFE)
        return;
    try {
        FrmNFE->MostraMsg = p.mostraMensagens;
        // The issuing service's DANFE print, e-mail and publishing go here once it
        // offers them; until then the authorised file stays in its month folder.
    } catch (const std::exception&) {
    }
}

} // namespace nvx::invoicing
