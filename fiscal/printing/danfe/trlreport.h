#pragma once
#include "platform/report/report.h"

#include <QString>

namespace nvx::danfe {

// A banded fiscal report: the engine's report with the two choices the layouts
// make before it runs, the progress window while pages are laid out and the
// printer dialog before printing. Pages are prepared first; every output puts
// out the prepared pages.
class TRLReport : public report::Report {
public:
    bool ShowProgress = true;
    bool PrintDialog = false;
    // The preview window's caption; empty: the report's title.
    QString PreviewCaption;

    // Lays the pages out (with the progress window when asked and there is a
    // screen); false when nothing was laid out.
    bool Preparar();
    // The prepared pages in the modal preview.
    void Visualizar();
    // The prepared pages sent to printerName with `copies` (the dialog first when
    // PrintDialog; giving it up prints nothing). A queue that refuses the job
    // raises ENvDFeException with the print system's reason.
    void Imprimir();
};

// Where the prepared pages of a banded report go as PDF: the file, and the
// progress window while they are drawn.
struct TRLPDFFilter {
    QString FileName;
    bool ShowProgress = true;

    // Writes the report's prepared pages to FileName, whole or not at all (an
    // older file of that name stays as it was); raises ENvDFeException when
    // the file cannot be written.
    void Gerar(TRLReport& relatorio) const;
};

class TNvDFeReport;

// A fiscal print's pages laid out and put out as its options ask: previewed
// (MostraPreview) or printed; or, with `pdf`, written to `arquivo` by the rules
// of TDFeReportFortes::AjustarFiltroPDF with the rendering's credit as the
// document's author. Answers the full name of the PDF written; empty when
// nothing was (no page laid out, or no PDF asked for).
QString EmitirRL(TRLReport& relatorio, const TNvDFeReport& opcoes, bool pdf, const QString& arquivo);

} // namespace nvx::danfe
