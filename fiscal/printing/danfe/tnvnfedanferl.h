#pragma once
#include "fiscal/printing/danfe/tfonte.h"
#include "fiscal/printing/danfe/tfrldanferl.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

#include <QString>
#include <functional>
#include <vector>

namespace nvx::danfe {

struct TOpcoesEventoRL;

// The DANFE of an NF-e on the banded layouts drawn in the program: the A4
// portrait layout, or the simplified label (100 × 150 mm) when TipoDANFE is
// tiSimplificado; previewed, printed or written as PDF. It prints the events
// of the fiscal component (correction letter, cancellation) on the banded
// event layout too.
//
//   TNvNFeDANFeRL danfe;
//   danfe.SetTipoDANFE(nfe::tiSimplificado);
//   danfe.Impressora = etiquetas;
//   nvnfe.SetDANFE(&danfe);
//   danfe.ImprimirDANFEPDF();   // danfe.ArquivoPDF() names the files, one a line
//
// Errors of the PDF file, the engine or the printer raise ENvDFeException.
class TNvNFeDANFeRL : public TNvNFeDANFEClass {
public:
    TNvNFeDANFeRL();
    ~TNvNFeDANFeRL() override;

    // The font scheme of the portrait layout (the component's "Fonte").
    TFonte Fonte;
    // A picture file printed as the portrait layout's watermark.
    QString MarcadAgua;
    int LarguraCodProd = 54;
    // The height of one row of the portrait layout's boxed blocks.
    int AltLinhaComun = 30;
    // The height of one item row of the portrait layout; a row is never lower
    // than 12.
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    bool LogoemCima = false;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    void SetTipoDANFE(nfe::TdfTipoImpressao valor) override;

    // The DANFE of the document, or of every document of the linked
    // component's note list in one job.
    void ImprimirDANFE(const nfe::TNFe* NFe = nullptr) override;
    // One PDF a document under PathPDF: NomeDocumento for the first (each
    // further one gets "-" and its key's digits before the extension), or the
    // key's digits + "-nfe.pdf". ArquivoPDF lists the files written, CR LF
    // between them; after a failure only those written before it.
    void ImprimirDANFEPDF(const nfe::TNFe* NFe = nullptr) override;
    // Every event of the component's event list on the event layout, each with
    // the document given or, without one, the loaded note of its key (none
    // when no note matches).
    void ImprimirEVENTO(const nfe::TNFe* NFe = nullptr) override;
    // One PDF an event, named as ImprimirDANFEPDF names them after the event's
    // identifier and "-procEventoNFe.pdf".
    void ImprimirEVENTOPDF(const nfe::TNFe* NFe = nullptr) override;

    // The layout class of the print type: the label for tiSimplificado, the
    // portrait layout otherwise.
    TClasseDANFeRL ClasseLayout() const;
    // What the event layout reads of this component.
    TOpcoesEventoRL OpcoesEvento() const;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFeRL"); }

private:
    // The document given, or every document of the note list.
    std::vector<const nfe::TNFe*> Documentos(const nfe::TNFe* NFe) const;
    // The PDF name of the n-th file (from 0) of one call: the identifier's
    // digits and suffix, or NomeDocumento, a further one marked with the digits.
    QString NomePDF(int n, const QString& identificador, const QString& sufixo) const;
    // Writes one file a piece by `gravar`, ArquivoPDF collecting the names of
    // those written (also when one fails).
    void GravarPDFs(int quantos, const std::function<QString(int)>& nome,
                    const std::function<void(int, const QString&)>& gravar);
};

} // namespace nvx::danfe
