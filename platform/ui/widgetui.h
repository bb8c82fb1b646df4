#pragma once
#include "platform/ui/ui.h"

#include <QStringList>
#include <functional>

namespace nvx::ui {

// The Ui of the program: Qt message boxes, input and file dialogs with Portuguese
// texts, QDialog::exec for modal runs and a small list dialog for the printer.
class WidgetUi : public Ui {
public:
    Button message(const QString& caption, const QString& text, Icon icon,
                   int buttons = Ok, Button defaultButton = NoButton) override;
    int runModal(QDialog& form) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value,
                   bool password = false) override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString existingFolder(const QString& caption, const QString& folder) override;
    QString choosePrinter(const QString& caption, const QString& current, int* copies = nullptr) override;
    QString chooseColor(const QString& caption, const QString& current) override;

    // Where the names of the installed printers come from. The printing library sets
    // it at start-up; until then there is nothing to choose from and choosePrinter
    // answers the current printer.
    static void setPrinterLister(std::function<QStringList()> lister);

    // A file filter in Qt's form: "XML|*.xml|Todos|*.*" becomes
    // "XML (*.xml);;Todos (*)"; a filter already in Qt's form is kept.
    static QString qtFileFilter(const QString& filter);
};

} // namespace nvx::ui
