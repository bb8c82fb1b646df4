#pragma once
#include "platform/ui/ui.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace nvx::testing {

// The Ui of the tests: every answer is queued in advance, every call is recorded,
// and no window ever waits for a person. A message box with only an OK button needs
// no answer; any other question, prompt, file or printer choice or modal run with
// nothing queued fails the running test and throws std::logic_error.
class ScriptedUi : public nvx::ui::Ui {
public:
    struct Message {
        // "message", "input", "open", "save", "folder", "printer", "color" or "modal".
        QString kind;
        QString caption;
        // The message or prompt; the start folder of a file choice; the object name
        // of a modal dialog.
        QString text;
        nvx::ui::Icon icon = nvx::ui::Icon::None;
        int buttons = nvx::ui::NoButton;
        // The filter of a file choice, the current printer, the starting value of a
        // prompt.
        QString detail;
    };

    ScriptedUi();

    // Queues the answer to the next question (a message box with other buttons than
    // OK alone). The answer must be one of the question's buttons.
    void answer(nvx::ui::Button button);
    void answerInput(const QString& value);
    void cancelInput();
    // Queues the file or folder (or colour) chosen next; an empty text cancels.
    void answerFile(const QString& path);
    // Queues the printer chosen next, with the copies asked; an empty text cancels.
    void answerPrinter(const QString& name, int copies = 1);
    // Queues the driver of the next modal run. It gets the dialog shown and returns
    // the run's result, or -1 for the dialog's own result.
    void onModal(std::function<int(QDialog&)> driver);

    const std::vector<Message>& messages() const { return messages_; }
    // The texts of the message boxes shown, in order, and the last of them.
    QStringList texts() const;
    QString lastText() const;
    void clearMessages() { messages_.clear(); }

    // The queued answers not used yet, described for a failure message.
    QStringList pending() const;

    nvx::ui::Button message(const QString& caption, const QString& text, nvx::ui::Icon icon,
                            int buttons = nvx::ui::Ok,
                            nvx::ui::Button defaultButton = nvx::ui::NoButton) override;
    int runModal(QDialog& form) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value,
                   bool password = false) override;
    QString openFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString existingFolder(const QString& caption, const QString& folder) override;
    QString choosePrinter(const QString& caption, const QString& current, int* copies = nullptr) override;
    // Takes the next answer of answerFile (a colour name; empty cancels), recorded as "color".
    QString chooseColor(const QString& caption, const QString& current) override;

private:
    QString nextFile(const Message& m);

    std::vector<Message> messages_;
    std::deque<nvx::ui::Button> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> files_;
    std::deque<std::pair<QString, int>> printers_;
    std::deque<std::function<int(QDialog&)>> drivers_;
};

// Installs a ScriptedUi as the current Ui for the scope of a test and puts the
// previous one back afterwards. Answers queued but never asked for fail the test.
class ScopedUi : public ScriptedUi {
public:
    ScopedUi();
    ~ScopedUi() override;
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    nvx::ui::Ui* previous_;
};

} // namespace nvx::testing
