/*
 * Lays out a banded report once and sends the prepared pages to the preview, the printer or a PDF
 * file. EmitirRL drives the sequence: Preparar must succeed first, then the options choose one
 * output. A refused print job or a failed PDF export surfaces as ENvDFeException, while an empty
 * layout or a cancelled dialog ends quietly.
 */
#include "fiscal/printing/danfe/trlreport.h"

#include "core/forms/tfrmpreview.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/danfe/base/tnvdfereport.h"
#include "fiscal/printing/danfe/janelaprogresso.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

namespace nvx::danfe {

bool TRLReport::Preparar()
{
    const auto janela = JanelaProgresso(ShowProgress);
    return prepare();
}

void TRLReport::Visualizar()
{
    core::TFrmPreview preview;
    preview.TituloRelatorio = title;
    preview.setWindowTitle(PreviewCaption.isEmpty() ? title : PreviewCaption);
    preview.setReport(this, printerName);
    ui::ui().runModal(preview);
}

void TRLReport::Imprimir()
{
    QString impressora = printerName;
    // The dialog changes these local copies only, so the report's own printerName and copies keep
    // their values for a later print.
    int copias = copies;
    if (PrintDialog) {
        impressora = ui::ui().choosePrinter(u8("Imprimir"), impressora, &copias);
        if (impressora.isEmpty())
            return;   // the person gave up printing
    }
    if (!print(impressora, copias))
        throw nfe::ENvDFeException(printError());
}

void TRLPDFFilter::Gerar(TRLReport& relatorio) const
{
    const auto janela = JanelaProgresso(ShowProgress);
    // Drawn whole into a temporary file put in place only when complete.
    if (!relatorio.exportPdf(FileName))
        throw nfe::ENvDFeException(u8("Erro ao gerar PDF. Não foi possível gravar o arquivo %1").arg(FileName));
}

QString EmitirRL(TRLReport& relatorio, const TNvDFeReport& opcoes, bool pdf, const QString& arquivo)
{
    if (!relatorio.Preparar())
        return QString();
    if (!pdf) {
        if (opcoes.MostraPreview)
            relatorio.Visualizar();
        else
            relatorio.Imprimir();
        return QString();
    }
    TRLPDFFilter filtro;
    TDFeReportFortes::AjustarFiltroPDF(filtro, opcoes, arquivo);
    // The document properties must be set before Gerar, which exports the file at once. The name
    // returned is read from filtro, since AjustarFiltroPDF settles it.
    relatorio.pdfInfo.title = relatorio.title;
    relatorio.pdfInfo.author = opcoes.Sistema;
    relatorio.pdfInfo.creator = opcoes.Sistema;
    relatorio.pdfInfo.producer = opcoes.Sistema;
    filtro.Gerar(relatorio);
    return filtro.FileName;
}

} // namespace nvx::danfe
