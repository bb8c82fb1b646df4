#pragma once
#include "fiscal/printing/danfe/tfonte.h"
#include "fiscal/printing/danfe/trlreport.h"

#include <QString>

namespace nvx::nfe {
class TNFe;
struct TInfEventoCollectionItem;
}

namespace nvx::danfe {

class TNvNFeDANFEClass;

// What the banded event layout reads of the rendering that prints it: the
// NF-e DANFE's options, its font choice and its watermark picture file.
struct TOpcoesEventoRL {
    const TNvNFeDANFEClass& DANFE;
    TFonte Fonte;
    QString MarcadAgua;
};

// The base of the banded event layouts: the report RLEvento and its PDF
// filter, with the rendering, the event and the NF-e (or none) of one print.
// A layout lives for one event.
//
//   TfrlDANFeEventoRL::SalvarPDF({danfe}, nvnfe.EventoNFe().Evento[0], &nota, pasta + "evento.pdf");
//
// A logo or watermark file that cannot be read leaves the picture out; a PDF
// that cannot be written raises ENvDFeException.
class TfrlDANFeEventoRL {
public:
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
    TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

    // Previews (MostraPreview) or prints the event on the portrait layout.
    static void Imprimir(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento,
                         const nfe::TNFe* NFe = nullptr);
    // Writes the event on the portrait layout into the PDF file `arquivo`.
    static void SalvarPDF(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento,
                          const nfe::TNFe* NFe, const QString& arquivo);

    TRLReport RLEvento;
    TRLPDFFilter RLPDFFilter1;

protected:
    TfrlDANFeEventoRL(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento);
    // Everything the report needs before it prints.
    virtual void RLEventoBeforePrint() = 0;

    const TOpcoesEventoRL& opcoes_;
    const nfe::TInfEventoCollectionItem& evento_;
    const nfe::TNFe* nfe_ = nullptr;

private:
    // Steps 2 to 4 of a print: the report adjusted to the rendering, the NF-e
    // attached, previewed, printed or written into `arquivo` (PDF when not empty).
    void Executar(const nfe::TNFe* NFe, const QString& arquivo);
};

} // namespace nvx::danfe
