#include "fiscal/printing/danfe/tnvnfedanfcefortes.h"

#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/tnvnfedanfcefortesfr.h"

namespace nvx::danfe {

TNvNFeDANFCeFortes::TNvNFeDANFCeFortes() : FonteLinhaItem(FonteMono(7))
{
}

void TNvNFeDANFCeFortes::Executar(const nfe::TNFe* NFe, bool pdf)
{
    nfe_ = &DocumentoDANFCe(*this, NFe);
    // The layout lives for this print only. Its units are pixels at 96 dpi
    // whatever the screen, so a chosen scale (AlterarEscalaPadrao) changes
    // nothing of what it draws.
    TNvNFeDANFCeFortesFr layout(*this);
    layout.Executar(*nfe_, pdf ? fiPDF : fiNenhum, false);
}

void TNvNFeDANFCeFortes::ImprimirDANFE(const nfe::TNFe* NFe)
{
    Executar(NFe, false);
}

void TNvNFeDANFCeFortes::ImprimirDANFEPDF(const nfe::TNFe* NFe)
{
    Executar(NFe, true);
}

} // namespace nvx::danfe
