#include "fiscal/printing/danfe/trlreport.h"

#include "core/forms/tfrmpreview.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/danfe/janelaprogresso.h"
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
    preview.setWindowTitle(title);
    preview.setReport(this, printerName);
    ui::ui().runModal(preview);
}

void TRLReport::Imprimir()
{
    QString impressora = printerName;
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

} // namespace nvx::danfe
