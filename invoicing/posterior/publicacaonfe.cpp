/*
 * Prints or exports an authorised NF-e, then mails and uploads it, through the shared FrmNFE form.
 * With mostraMensagens off it only creates the PDF and mails it.
 */
#include "invoicing/posterior/publicacaonfe.h"
#include "invoicing/tfrmnfe.h"

namespace nvx::invoicing {

void PublicaNFeAutorizada(const PublicacaoNFe& p)
{
    // Without the form there is nothing to publish through, and the call ends silently.
    if (!FrmNFE)
        return;
    try {
        if (p.mostraMensagens)
            FrmNFE->ImprimirNFe(p.tpnf, p.xml, false);
        else
            FrmNFE->CriarPDF(p.tpnf, p.xml);
        if (!p.email.isEmpty()) {
            // Set before the mail call, on the shared form, and not restored afterwards.
            FrmNFE->MostraMsg = p.mostraMensagens;
            FrmNFE->EnviarEmail(p.tpnf, p.xml, p.email, p.numero, p.serie, p.emailTransportadora, p.nome,
                                p.pessoaFJ);
        }
        if (p.mostraMensagens)
            FrmNFE->UploadXMLNFe(p.xml);
    } catch (const std::exception&) {
        // The document stays authorised: it is reprinted or resent from the consult.
    }
}

} // namespace nvx::invoicing
