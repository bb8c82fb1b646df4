#pragma once
#include <QString>

class QDialog;

namespace nvx::ui {

enum class Icon { None, Information, Warning, Error, Question };

// Message-box buttons, combined as flags in `buttons`; the answer is one of them.
enum Button : int {
    NoButton = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    All = 128,
    YesToAll = 256,
    NoToAll = 512
};

// The one way a screen talks to the person in front of it: every modal run, message
// box, question, text prompt, file dialog and printer choice goes through the
// current Ui. The program uses WidgetUi; tests install a scripted one that answers
// from a queue and records every call.
//
// Texts go through unchanged: a "\r" in a text stands for a line break, and it is the
// real implementation that turns it into one.
class Ui {
public:
    virtual ~Ui() = default;

    // Shows a message box and returns the button chosen. A box closed without a
    // choice answers Cancel or No when it has one, otherwise Ok.
    virtual Button message(const QString& caption, const QString& text, Icon icon,
                           int buttons = Ok, Button defaultButton = NoButton) = 0;
    // Runs the dialog modally and returns its result code.
    virtual int runModal(QDialog& form) = 0;
    // Asks for one line of text, starting from `value`; false when cancelled, and then
    // `value` is left as it was.
    virtual bool inputText(const QString& caption, const QString& prompt, QString& value,
                           bool password = false) = 0;
    // File and folder choice; an empty text when cancelled. `filter` is either Qt's
    // form ("XML (*.xml);;Todos (*)") or the older "XML|*.xml|Todos|*.*".
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString existingFolder(const QString& caption, const QString& folder) = 0;
    // The name of the printer chosen, starting from `current`; empty when cancelled.
    // With `copies`, the dialog also asks the number of copies, starting from *copies.
    virtual QString choosePrinter(const QString& caption, const QString& current, int* copies = nullptr) = 0;
    // A colour chosen starting from `current` (a colour name, "#rrggbb"); the chosen
    // colour's name, or an empty text when cancelled.
    virtual QString chooseColor(const QString& caption, const QString& current) = 0;
};

// The current Ui: the one given to setUi, or the program's WidgetUi.
Ui& ui();
// Installs `u` as the current Ui (not owned); nullptr goes back to the WidgetUi.
void setUi(Ui* u);

// The message boxes every screen uses.
void showMessage(const QString& text, const QString& caption = QStringLiteral("Atenção"),
                 Icon icon = Icon::Information);
void warning(const QString& text, const QString& caption = QStringLiteral("Atenção"));
void error(const QString& text, const QString& caption = QStringLiteral("Atenção!"));
// A Yes/No question; true on Yes.
bool confirm(const QString& text, const QString& caption = QStringLiteral("Confirmação"));

} // namespace nvx::ui
