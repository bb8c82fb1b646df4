#pragma once
#include "core/forms/tfrmpreview.h"
#include "platform/report/report.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QFile>

namespace nvx::cash::teste {

// Queues the viewer the next report opens: it writes what it shows to `pdf` (its own
// PDF button) and closes. The text read back is `texto(pdf)`.
inline void exportaPreview(nvx::testing::ScriptedUi& ui, const QString& pdf)
{
    QFile::remove(pdf);
    ui.onModal([&ui, pdf](QDialog& d) {
        ui.answerFile(pdf);
        dynamic_cast<core::TFrmPreview&>(d).pdfClick();
        return 0;
    });
}

// The PDF's pages as one text, runs of blanks folded to one.
inline QString textoPdf(const QString& pdf)
{
    if (!QFile::exists(pdf))
        return QString();
    return nvx::report::testing::simplified(nvx::report::testing::pdfPages(pdf).join(QString()));
}

// The report written to `nome` in `dir` and read back.
inline QString textoDoRelatorio(nvx::report::Report& relatorio, const QTemporaryDir& dir, const char* nome)
{
    const QString pdf = dir.filePath(QString::fromLatin1(nome));
    EXPECT_TRUE(relatorio.exportPdf(pdf));
    return textoPdf(pdf);
}

} // namespace nvx::cash::teste
