#pragma once
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"

#include <QFont>

namespace nvx::danfe {

// The DANFC-e of an NFC-e on a narrow page printer (an 80 mm roll driven by
// the print system) or as PDF, laid out by the banded layout
// TNvNFeDANFCeFortesFr, which exists only while one print runs. The roll has
// no page breaks: the page is as long as the receipt.
//
//   TNvNFeDANFCeFortes danfce;
//   danfce.MostraPreview = false;
//   danfce.SetPathPDF(pasta);
//   danfce.ImprimirDANFEPDF(&nfce);   // danfce.ArquivoPDF() names the file
class TNvNFeDANFCeFortes : public TNvNFeDANFCEClass {
public:
    TNvNFeDANFCeFortes();

    int TamanhoLogoHeight = 50;
    int TamanhoLogoWidth = 77;
    // The font of the item lines.
    QFont FonteLinhaItem;

    // Previews (MostraPreview) or prints the document, or the first of the
    // linked component; "NFC-e CANCELADA" shows with NFeCancelada.
    void ImprimirDANFE(const nfe::TNFe* NFe = nullptr) override;
    // Writes the PDF PathPDF + the job title with ".pdf" (by default the key's
    // digits + "-nfe.pdf"); ArquivoPDF names it. Pages that cannot be laid out
    // write nothing and leave ArquivoPDF as it was.
    void ImprimirDANFEPDF(const nfe::TNFe* NFe = nullptr) override;

    // The document printed last.
    const nfe::TNFe* NFe() const { return nfe_; }

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFCeFortes"); }

private:
    friend class TNvNFeDANFCeFortesFr;
    void Executar(const nfe::TNFe* NFe, bool pdf);
    void SetArquivoPDFGerado(const QString& arquivo) { SetArquivoPDF(arquivo); }

    const nfe::TNFe* nfe_ = nullptr;
};

} // namespace nvx::danfe
