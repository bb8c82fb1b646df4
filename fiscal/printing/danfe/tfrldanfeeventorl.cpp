/*
 * Runs one print of an event on the portrait layout, from the static entry points to the preview,
 * the printer or a PDF file. Each entry point builds a layout for that single call, and both meet
 * in Executar, where an empty file name means preview or print. The report is adjusted first, then
 * filled by the layout's RLEventoBeforePrint, prepared, and only then sent out.
 */
#include "fiscal/printing/danfe/tfrldanfeeventorl.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/tfrldanfeeventorlretrato.h"
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

namespace nvx::danfe {

// Both arguments are kept by reference, so they must outlive the layout.
TfrlDANFeEventoRL::TfrlDANFeEventoRL(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento)
    : opcoes_(opcoes), evento_(evento)
{
}

TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

void TfrlDANFeEventoRL::Imprimir(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento,
                                 const nfe::TNFe* NFe)
{
    // Units are pixels at 96 dpi whatever the screen, so a chosen scale
    // (AlterarEscalaPadrao) changes nothing of what the layout draws.
    TfrlDANFeEventoRLRetrato layout(opcoes, evento);
    layout.Executar(NFe, QString());
}

void TfrlDANFeEventoRL::SalvarPDF(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento,
                                  const nfe::TNFe* NFe, const QString& arquivo)
{
    TfrlDANFeEventoRLRetrato layout(opcoes, evento);
    TDFeReportFortes::AjustarFiltroPDF(layout.RLPDFFilter1, opcoes.DANFE, arquivo);
    // The name is read back from the filter after its adjustment; it must not be empty, or
    // Executar would preview or print instead.
    layout.Executar(NFe, layout.RLPDFFilter1.FileName);
}

void TfrlDANFeEventoRL::Executar(const nfe::TNFe* NFe, const QString& arquivo)
{
    const TNvNFeDANFEClass& danfe = opcoes_.DANFE;
    TDFeReportFortes::AjustarReport(RLEvento, danfe);
    // Set before RLEventoBeforePrint runs, so that the layout can read the NF-e there; it stays
    // null when none was given.
    nfe_ = NFe;
    const bool pdf = !arquivo.isEmpty();
    if (pdf && NFe) {
        // The number always grouped with ".", the date always dd/MM/yyyy,
        // whatever the workstation's language.
        const QString numero = nfe::FormatarNumeroDocumento(QString::number(NFe->Ide.nNF));
        RLEvento.pdfInfo.title = QStringLiteral("Evento - Nota fiscal nº ") + numero;
        RLEvento.pdfInfo.keywords = PalavrasChavePdf(
            *NFe, QString::number(NFe->Total.ICMSTot.vNF.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    RLEventoBeforePrint();
    // A report that does not prepare ends the print here, with no output and no exception from
    // this method.
    if (!RLEvento.Preparar())
        return;
    if (pdf) {
        RLEvento.pdfInfo.author = danfe.Sistema;
        RLEvento.pdfInfo.creator = danfe.Sistema;
        RLEvento.pdfInfo.producer = danfe.Sistema;
        RLPDFFilter1.Gerar(RLEvento);
    } else if (danfe.MostraPreview) {
        RLEvento.Visualizar();
    } else {
        RLEvento.Imprimir();
    }
}

} // namespace nvx::danfe
