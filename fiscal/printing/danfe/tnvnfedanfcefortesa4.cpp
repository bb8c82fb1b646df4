#include "fiscal/printing/danfe/tnvnfedanfcefortesa4.h"

#include "fiscal/printing/danfe/textosdanfce.h"
#include "fiscal/printing/danfe/tfrmnvdanfcefortesfra4.h"

namespace nvx::danfe {

void TNvNFeDANFCeFortesA4::Executar(const nfe::TNFe* NFe, bool pdf)
{
    nfe_ = &DocumentoDANFCe(*this, NFe);
    // The layout lives for this print only; its units are pixels at 96 dpi
    // whatever the screen (see TNvNFeDANFCeFortes).
    TfrmNvDANFCeFortesFrA4 layout(*this);
    layout.Executar(*nfe_, pdf ? TNvNFeDANFCeFortesA4Filtro::fiPDF : TNvNFeDANFCeFortesA4Filtro::fiNenhum, false);
}

void TNvNFeDANFCeFortesA4::ImprimirDANFE(const nfe::TNFe* NFe)
{
    Executar(NFe, false);
}

void TNvNFeDANFCeFortesA4::ImprimirDANFEPDF(const nfe::TNFe* NFe)
{
    Executar(NFe, true);
}

} // namespace nvx::danfe
