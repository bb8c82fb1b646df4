#pragma once
#include "platform/report/report.h"
#include "platform/ui/form.h"

#include <QStringList>
#include <functional>

namespace nvx::core {

// The base of the banded reports: an A4 portrait report `QR` whose page header is
// the company's heading (logo, the three letterhead lines, date and time of
// printing, page number), with empty column-header, detail and summary bands that
// each report fills. The report goes to the printer of the workstation's order
// printer setting, else to the first installed printer.
//
// A report screen creates the form, sets QR.title and its labels and data, then
// calls QRPreview() (the viewer) or Imprime() (straight to the printer).
class TFrmModRel : public nvx::ui::Form {
public:
    explicit TFrmModRel(QWidget* parent = nullptr);

    nvx::report::Report QR;
    nvx::report::ReportBand* TitleBand1;
    nvx::report::ReportBand* ColumnHeaderBand1;
    nvx::report::ReportBand* DetailBand1;
    nvx::report::ReportBand* QRBand1;
    nvx::report::ReportElement* Logo;
    nvx::report::ReportElement* QRDBText1;
    nvx::report::ReportElement* QRDBText2;
    nvx::report::ReportElement* QRDBText3;
    nvx::report::ReportElement* Data;
    nvx::report::ReportElement* Pagina;

    // The report's printer: an index into the installed printers, and its name
    // (empty when no printer is installed).
    int printerIndex = 0;
    QString printerName() const;

    // The index of the last installed printer whose name contains the
    // workstation's order-printer setting; 0 when the setting is empty or no
    // name contains it.
    int SelImp() const;
    static int SelImp(const QStringList& printers, const QString& orderPrinter);

    // Opens the report viewer on the report, modally; a job its printer refuses is
    // told by MensagemFalhaImpressao when set.
    virtual void QRPreview();
    std::function<QString(const QString& motivo)> MensagemFalhaImpressao;
    // Prints the report on its printer with QR.copies copies; false when the
    // printer could not be opened.
    bool Imprime();

protected:
    virtual void FormCreate();
};

} // namespace nvx::core
