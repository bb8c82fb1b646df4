#pragma once
#include "platform/ui/form.h"

#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QFrame;
class QToolButton;

namespace nvx::report {
class Report;
}

namespace nvx::core {

class VisorPaginas;

// The report viewer: the pages of a report with page navigation, zoom, the choice
// of printer, printing, and export to PDF and to a spreadsheet. The caller gives it
// the report (setReport) and the title (TituloRelatorio), then shows it modally.
class TFrmPreview : public nvx::ui::Form {
public:
    explicit TFrmPreview(QWidget* parent = nullptr);
    ~TFrmPreview() override;

    VisorPaginas* QRPreview;
    QFrame* ToolBar1;
    QToolButton *ZoomFit, *ZoomToWidth, *Zoom100, *BtnZoom;
    QToolButton *FirstPage, *PreviousPage, *nextPage, *LastPage, *GotoPageButton;
    QToolButton *BtnSetup, *Print, *pdf, *xls, *ExitButton;
    QMenu* Zoommenu;
    QStatusBar* StatusBar;
    QLabel* Painel[3];

    int LastProgress = 0;
    QString TituloRelatorio;
    // The message of a print job the queue refused, from the print system's reason;
    // "Não foi possível imprimir: " and the reason unless the caller says more.
    std::function<QString(const QString& motivo)> MensagemFalhaImpressao;

    // The report shown and the printer it prints on.
    void setReport(nvx::report::Report* report, const QString& printerName);
    QString printerName() const { return printerName_; }
    int currentPage() const;
    int pageCount() const;
    int zoom() const;

    void FirstPageClick();
    void PreviousPageClick();
    void nextPageClick();
    void LastPageClick();
    void GotoPageButtonClick();
    void ZoomFitClick();
    void ZoomToWidthClick();
    void Zoom100Click();
    void BtnZoomClick();
    void N50Click(QAction* Sender);
    void BtnSetupClick();
    void PrintClick();
    void pdfClick();
    void xlsClick();
    void ExitButtonClick();
    void QRPreviewPageAvailable(int PageNum);
    void QRPreviewProgressUpdate(int Progress);

protected:
    void formShow() override;

private:
    void SelectPage(int aPageNumber);
    void UpdateInfo();

    nvx::report::Report* report_ = nullptr;
    QString printerName_;
};

} // namespace nvx::core
