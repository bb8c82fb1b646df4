#pragma once
// Driving the program's real windows from outside their modal loops, as a person
// would: the tests that start the whole program let every dialog run its own loop
// and act on it once it is the window in front.
#include "platform/testing/scriptedui.h"
#include "platform/ui/widgetui.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QTimer;
class QWidget;

namespace nvx::testing {

// A queue of steps, each waiting for its window to come to the front (the active
// modal dialog; with no modal dialog open, a visible top-level window) and then
// acting on it. A step's action runs from the event loop of that window, so it may
// open further dialogs: the steps queued after it drive those. No step acts on a
// window while an earlier action on the same window is still running.
//
// A step that waits longer than the wait given, or an action that fails, fails the
// running test with what was in front, drops the remaining steps and closes every
// window, so the program under test ends instead of waiting for a person.
class RoteiroTelas : public QObject {
public:
    explicit RoteiroTelas(int esperaMs = 30000);
    ~RoteiroTelas() override;

    // The window whose objectName is `nome`.
    void quando(const QString& nome, std::function<void(QWidget&)> acao);
    // The window that `escolhe` accepts; `descricao` names it in a failure.
    void quando(const QString& descricao, std::function<bool(QWidget&)> escolhe,
                std::function<void(QWidget&)> acao);
    // A step that may not come: passed over once the window of a later step is in
    // front instead.
    void talvez(const QString& descricao, std::function<bool(QWidget&)> escolhe,
                std::function<void(QWidget&)> acao);

    bool concluido() const { return passos_.empty() && !abortado_; }
    // The steps still waiting, by description.
    QStringList pendentes() const;

    // What a person sees in `w`: its name, its title and, for a message box, its text.
    static QString descreve(QWidget* w);

private:
    struct Passo {
        QString descricao;
        std::function<bool(QWidget&)> escolhe;
        std::function<void(QWidget&)> acao;
        bool opcional = false;
    };

    void verifica();
    void aborta(const QString& motivo);
    void fechaTudo();
    static QWidget* daFrente(const Passo& p);

    std::deque<Passo> passos_;
    std::vector<QPointer<QWidget>> emAcao_;
    QTimer* timer_;
    QTimer* fechamento_ = nullptr;
    qint64 desde_ = 0;
    int esperaMs_;
    bool abortado_ = false;
};

// The Ui of a test of the whole program: message boxes and questions answered from
// the script and recorded (ScriptedUi), while dialogs and text prompts are the real
// ones, running their own modal loops for a RoteiroTelas to drive.
class UiTelasReais : public ScopedUi {
public:
    int runModal(QDialog& form) override { return real_.runModal(form); }
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password = false) override
    {
        return real_.inputText(caption, prompt, value, password);
    }

private:
    nvx::ui::WidgetUi real_;
};

// Types `text` into `w` key by key, as a keyboard or a barcode scanner does.
void digita(QWidget& w, const QString& text);

} // namespace nvx::testing
