#pragma once
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"

namespace nvx::danfe {

// The DANFC-e of an NFC-e on an A4 page printer, or as PDF: a paged document
// with the receipt stub, item columns over as many pages as needed and the
// tax, message, fiscal and consumer areas, laid out by TfrmNvDANFCeFortesFrA4
// for one print.
class TNvNFeDANFCeFortesA4 : public TNvNFeDANFCEClass {
public:
    // Previews (MostraPreview) or prints the document, or the first of the
    // linked component; "NF-e CANCELADA" shows with NFeCancelada.
    void ImprimirDANFE(const nfe::TNFe* NFe = nullptr) override;
    // Writes the PDF PathPDF + the job title with ".pdf" (by default the key's
    // digits, "-cancelado" when NFeCancelada, and "-nfe.pdf"); ArquivoPDF names it.
    void ImprimirDANFEPDF(const nfe::TNFe* NFe = nullptr) override;

    // The document printed last.
    const nfe::TNFe* NFe() const { return nfe_; }

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFCeFortesA4"); }

private:
    friend class TfrmNvDANFCeFortesFrA4;
    void Executar(const nfe::TNFe* NFe, bool pdf);
    void SetArquivoPDFGerado(const QString& arquivo) { SetArquivoPDF(arquivo); }

    const nfe::TNFe* nfe_ = nullptr;
};

} // namespace nvx::danfe
