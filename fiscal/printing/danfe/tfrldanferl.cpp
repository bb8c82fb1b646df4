#include "fiscal/printing/danfe/tfrldanferl.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "fiscal/printing/danfe/janelaprogresso.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace nvx::danfe {

TfrlDANFeRL::TfrlDANFeRL(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe) : fpNFe(&NFe), fpDANFe(&danfe)
{
    RLNFe.pageSize = QSizeF(794, 1123);
    RLNFe.PreviewCaption = QStringLiteral("DANFe");
    RLNFe.ShowProgress = danfe.MostraStatus;
    // The layouts are drawn in report units whatever the screen, so the
    // component's AlterarEscalaPadrao and NovaEscala change nothing printed.
}

TfrlDANFeRL::~TfrlDANFeRL() = default;

bool TfrlDANFeRL::Preparar()
{
    RLNFeBeforePrint();
    return RLNFe.prepare();
}

report::Report::PdfInfo TfrlDANFeRL::InformacaoPdf(const nfe::TNFe& NFe)
{
    report::Report::PdfInfo info;
    // The number always grouped with ".", the date always dd/MM/yyyy and the
    // amount 1.234,56, whatever the workstation's language.
    info.title = QStringLiteral("DANFE - Nota fiscal nº ") + nfe::FormatarNumeroDocumento(QString::number(NFe.Ide.nNF));
    info.keywords = PalavrasChavePdf(NFe, FormatoF2(NFe.Total.ICMSTot.vNF.toDouble()));
    return info;
}

void TfrlDANFeRL::Imprimir(TClasseDANFeRL classe, const TNvNFeDANFeRL& ADANFe,
                           const std::vector<const nfe::TNFe*>& ANotas)
{
    if (ANotas.empty())
        return;
    // Freed when this returns, also when laying out or printing fails.
    std::vector<std::unique_ptr<TfrlDANFeRL>> layouts;
    for (const nfe::TNFe* nota : ANotas) {
        layouts.push_back(classe(ADANFe, *nota));
        layouts.back()->fpAuxDiferencaPDF = 0;
    }
    TRLReport& primeiro = layouts.front()->RLNFe;
    TDFeReportFortes::AjustarReport(primeiro, ADANFe);
    {
        const auto janela = JanelaProgresso(primeiro.ShowProgress);
        // Each document lays its own pages out, numbered from 1; the pages of
        // the others follow the first's, so that all go out as one job.
        for (auto& layout : layouts) {
            layout->Preparar();
            primeiro.appendPrepared(layout->RLNFe);
            if (janela)
                QCoreApplication::processEvents();
        }
    }
    if (primeiro.preparedPageCount() == 0)
        return;
    if (ADANFe.MostraPreview)
        primeiro.Visualizar();
    else
        primeiro.Imprimir();
}

void TfrlDANFeRL::SalvarPDF(TClasseDANFeRL classe, const TNvNFeDANFeRL& ADANFe, const nfe::TNFe& ANFe,
                            const QString& AFile)
{
    const std::unique_ptr<TfrlDANFeRL> layout = classe(ADANFe, ANFe);
    TDFeReportFortes::AjustarReport(layout->RLNFe, ADANFe);
    TDFeReportFortes::AjustarFiltroPDF(layout->RLPDFFilter1, ADANFe, AFile);
    report::Report::PdfInfo info = InformacaoPdf(ANFe);
    info.author = ADANFe.Sistema;
    info.creator = ADANFe.Sistema;
    info.producer = ADANFe.Sistema;
    layout->RLNFe.pdfInfo = info;
    layout->fpAuxDiferencaPDF = 10;
    {
        const auto janela = JanelaProgresso(layout->RLNFe.ShowProgress);
        layout->Preparar();
    }
    layout->RLPDFFilter1.Gerar(layout->RLNFe);
}

} // namespace nvx::danfe
