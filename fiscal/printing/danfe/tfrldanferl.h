#pragma once
#include "fiscal/printing/danfe/trlreport.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace nvx::nfe {
class TNFe;
}

namespace nvx::danfe {

class TfrlDANFeRL;
class TNvNFeDANFeRL;

// The class of layout a print uses: it makes the layout of one document.
using TClasseDANFeRL = std::unique_ptr<TfrlDANFeRL> (*)(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe);
// The maker of a layout class; every layout is made from the component and
// the document it prints.
template <class Layout>
std::unique_ptr<TfrlDANFeRL> ClasseDANFeRL(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe)
{
    return std::make_unique<Layout>(danfe, NFe);
}

// The base of the banded DANFE layouts: the report RLNFe (A4 in report units,
// 1/96 inch, unless the layout sets its own page) with its PDF filter, the
// document it prints and the component whose options it reads. A layout
// prints exactly one document; it lives for one print or one PDF.
//
//   TfrlDANFeRL::Imprimir(ClasseDANFeRL<TfrlDANFeRLSimplificado>, danfe, {&nota1, &nota2});
//   TfrlDANFeRL::SalvarPDF(ClasseDANFeRL<TfrlDANFeRLSimplificado>, danfe, nota, pasta + "nota.pdf");
//
// Errors of the PDF file, the engine or the printer raise ENvDFeException;
// every layout made is freed on every way out.
class TfrlDANFeRL {
public:
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL&) = delete;
    TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

    // Previews (MostraPreview) or prints the documents in one job whose page
    // numbers restart with each document; nothing for an empty list.
    static void Imprimir(TClasseDANFeRL classe, const TNvNFeDANFeRL& ADANFe, const std::vector<const nfe::TNFe*>& ANotas);
    // Writes the DANFE of one document to the PDF file AFile (by the rules of
    // TDFeReportFortes::AjustarFiltroPDF); an older file of that name stays
    // whole when writing fails.
    static void SalvarPDF(TClasseDANFeRL classe, const TNvNFeDANFeRL& ADANFe, const nfe::TNFe& ANFe,
                          const QString& AFile);

    // The PDF document information of a note's DANFE: the title "DANFE -
    // Nota fiscal nº 000.001.234" and the keywords of number, emission date,
    // recipient, its CNPJ/CPF as stored and total.
    static report::Report::PdfInfo InformacaoPdf(const nfe::TNFe& NFe);

    TRLReport RLNFe;
    TRLPDFFilter RLPDFFilter1;
    const nfe::TNFe* fpNFe = nullptr;           // not owned
    const TNvNFeDANFeRL* fpDANFe = nullptr;     // not owned
    // The shading of item rows (the component's own colour option is not used).
    QColor fpCorDestaqueProdutos{0xE5, 0xE5, 0xE5};
    // 0 printing, 10 writing a PDF: left-aligned data labels narrow by it.
    int fpAuxDiferencaPDF = 0;
    int fpQuantItens = 0;

    // Lays the pages out for the document: the layout's preparation, then the
    // engine's run (with the progress window when asked). False when nothing
    // was laid out.
    bool Preparar();

protected:
    // The report's defaults (A4, preview caption "DANFe", progress as the
    // component's MostraStatus) with the document and the component set.
    TfrlDANFeRL(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe);
    // Everything the report needs before its first band prints: the bands
    // built and filled for fpNFe. Runs once per print, on a fresh layout.
    virtual void RLNFeBeforePrint() = 0;
};

} // namespace nvx::danfe
