/*
 * Answers the program's dialogs and questions from queues that the test fills beforehand, and
 * records each request. A request is added to the messages first and then takes the oldest answer
 * of its kind, so a failure for an empty queue can quote what was asked. Modal forms take a driver
 * function instead of a value. The scoped variant installs itself as the program's Ui while it
 * lives, then restores the previous one and reports answers left over.
 */
#include "platform/testing/scriptedui.h"

#include "platform/testing/screendriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <utility>

namespace nvx::testing {

using nvx::ui::Button;
using nvx::ui::Icon;

namespace {

QString buttonName(Button b)
{
    switch (b) {
    case nvx::ui::NoButton: return QStringLiteral("nenhum");
    case nvx::ui::Ok: return QStringLiteral("OK");
    case nvx::ui::Cancel: return QStringLiteral("Cancelar");
    case nvx::ui::Yes: return QStringLiteral("Sim");
    case nvx::ui::No: return QStringLiteral("Não");
    case nvx::ui::Abort: return QStringLiteral("Abortar");
    case nvx::ui::Retry: return QStringLiteral("Repetir");
    case nvx::ui::Ignore: return QStringLiteral("Ignorar");
    case nvx::ui::All: return QStringLiteral("Todos");
    case nvx::ui::YesToAll: return QStringLiteral("Sim para todos");
    case nvx::ui::NoToAll: return QStringLiteral("Não para todos");
    }
    // Reached for a value that is not exactly one of the buttons above, such as a combination.
    return QString::number(int(b));
}

// Fails the running test, then throws: the failure stays recorded even when the
// exception is swallowed on its way out (a slot, an event handler).
[[noreturn]] void fail(const QString& why, const ScriptedUi::Message& m)
{
    const QString text = why + QStringLiteral(" (") + m.kind + QStringLiteral(" \"") + m.caption
                         + QStringLiteral("\": ") + m.text + QLatin1Char(')');
    const std::string utf8 = text.toStdString();
    ADD_FAILURE() << utf8;
    throw std::logic_error(utf8);
}

template<class T>
T takeFirst(std::deque<T>& queue)
{
    // The queue must not be empty; the callers check that first so they can fail with the
    // request's own text.
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

ScriptedUi::ScriptedUi()
{
    ensureApplication();
}

void ScriptedUi::answer(Button button)
{
    answers_.push_back(button);
}

void ScriptedUi::answerInput(const QString& value)
{
    inputs_.emplace_back(value);
}

void ScriptedUi::cancelInput()
{
    // An empty optional means cancelled, which differs from an empty string: that one is accepted
    // as the text typed.
    inputs_.emplace_back(std::nullopt);
}

void ScriptedUi::answerFile(const QString& path)
{
    files_.push_back(path);
}

void ScriptedUi::answerPrinter(const QString& name, int copies)
{
    printers_.push_back({name, copies});
}

void ScriptedUi::onModal(std::function<int(QDialog&)> driver)
{
    drivers_.push_back(std::move(driver));
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const Message& m : messages_) {
        // Other kinds keep something else in `text`, such as a form's objectName or a folder, so
        // they are left out.
        if (m.kind == QLatin1String("message"))
            out << m.text;
    }
    return out;
}

QString ScriptedUi::lastText() const
{
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

// Describes what is still queued, kind by kind and not in the order it was added. Drivers are
// functions with nothing to show, so only their number is given.
QStringList ScriptedUi::pending() const
{
    QStringList out;
    for (Button b : answers_)
        out << QStringLiteral("resposta ") + buttonName(b);
    for (const auto& v : inputs_)
        out << (v ? QStringLiteral("texto \"") + *v + QLatin1Char('"')
                  : QStringLiteral("cancelar texto"));
    for (const QString& f : files_)
        out << QStringLiteral("arquivo \"") + f + QLatin1Char('"');
    for (const auto& p : printers_)
        out << QStringLiteral("impressora \"") + p.first + QLatin1Char('"');
    if (!drivers_.empty())
        out << QString::number(drivers_.size()) + QStringLiteral(" tela(s) modal(is)");
    return out;
}

Button ScriptedUi::message(const QString& caption, const QString& text, Icon icon,
                           int buttons, Button defaultButton)
{
    messages_.push_back({QStringLiteral("message"), caption, text, icon, buttons, {}});
    // A plain notice needs no answer and leaves the queue alone. An answer queued for one would
    // therefore go to the next real question.
    if (buttons == nvx::ui::Ok || buttons == nvx::ui::NoButton)
        return nvx::ui::Ok;
    if (answers_.empty())
        fail(QStringLiteral("Pergunta sem resposta na fila"), messages_.back());
    const Button b = takeFirst(answers_);
    // `buttons` is a set of flags. For a question with Yes and No, a queued Cancel shares no bit
    // with it and fails the test.
    if (!(buttons & b))
        fail(QStringLiteral("A resposta na fila (") + buttonName(b)
                 + QStringLiteral(") não é um dos botões da pergunta"),
             messages_.back());
    return b;
}

int ScriptedUi::runModal(QDialog& form)
{
    messages_.push_back({QStringLiteral("modal"), form.windowTitle(), form.objectName(),
                         Icon::None, nvx::ui::NoButton, {}});
    if (drivers_.empty())
        fail(QStringLiteral("Tela modal sem roteiro na fila"), messages_.back());
    // Taken off the queue before it runs, so a form opened from inside this driver gets the next
    // driver and not the same one again.
    const auto driver = takeFirst(drivers_);

    // The form is hidden again however the driver leaves, exceptions included.
    struct Hide {
        // Becomes null if the driver causes the form to be deleted, which keeps the destructor and
        // the result below from touching a dead dialog.
        QPointer<QDialog> dialog;
        ~Hide()
        {
            if (dialog && dialog->isVisible())
                dialog->hide();
        }
    } hide{&form};

    // The form is shown without a modal loop of its own. Pending events are handled once, so the
    // driver finds it already displayed.
    form.show();
    QCoreApplication::processEvents();
    const int result = driver(form);
    // A driver returns -1 to leave the result to the form: if it clicked a button that calls
    // `accept`, the outcome is 1. Any other number is returned as it is, and a form deleted
    // meanwhile counts as 0.
    if (result != -1)
        return result;
    return hide.dialog ? hide.dialog->result() : 0;
}

bool ScriptedUi::inputText(const QString& caption, const QString& prompt, QString& value,
                           bool password)
{
    // Records the value offered to the user, before the answer replaces it.
    messages_.push_back(
        {QStringLiteral("input"), caption, prompt, Icon::None, nvx::ui::NoButton, value});
    if (inputs_.empty())
        fail(QStringLiteral("Pedido de texto sem resposta na fila"), messages_.back());
    const std::optional<QString> answer = takeFirst(inputs_);
    // On a cancel `value` keeps what the caller put in it.
    if (!answer)
        return false;
    value = *answer;
    return true;
}

// Common path of the file, folder and colour requests. They share one queue, so their answers must
// be queued in the order the program asks, whatever the kind.
QString ScriptedUi::nextFile(const Message& m)
{
    messages_.push_back(m);
    if (files_.empty())
        fail(QStringLiteral("Escolha de arquivo sem resposta na fila"), messages_.back());
    return takeFirst(files_);
}

QString ScriptedUi::openFileName(const QString& caption, const QString& folder,
                                 const QString& filter)
{
    return nextFile({QStringLiteral("open"), caption, folder, Icon::None, nvx::ui::NoButton,
                     filter});
}

QString ScriptedUi::saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter)
{
    return nextFile({QStringLiteral("save"), caption, folder, Icon::None, nvx::ui::NoButton,
                     filter});
}

QString ScriptedUi::existingFolder(const QString& caption, const QString& folder)
{
    return nextFile(
        {QStringLiteral("folder"), caption, folder, Icon::None, nvx::ui::NoButton, {}});
}

QString ScriptedUi::chooseColor(const QString& caption, const QString& current)
{
    // The answer is whatever text `answerFile` queued, returned unchanged; the current colour is
    // recorded with the request.
    return nextFile({QStringLiteral("color"), caption, {}, Icon::None, nvx::ui::NoButton, current});
}

QString ScriptedUi::choosePrinter(const QString& caption, const QString& current, int* copies)
{
    messages_.push_back(
        {QStringLiteral("printer"), caption, {}, Icon::None, nvx::ui::NoButton, current});
    if (printers_.empty())
        fail(QStringLiteral("Escolha de impressora sem resposta na fila"), messages_.back());
    const auto [name, asked] = takeFirst(printers_);
    // An empty name leaves the caller's number of copies untouched, and callers that don't want
    // the number may pass null.
    if (copies && !name.isEmpty())
        *copies = asked;
    return name;
}

// The previous Ui is saved in the initializer, before `setUi` replaces it. Nested instances must
// be destroyed in reverse order of creation, or an outer one would be restored after it is gone.
ScopedUi::ScopedUi()
    : previous_(&nvx::ui::ui())
{
    nvx::ui::setUi(this);
}

ScopedUi::~ScopedUi()
{
    nvx::ui::setUi(previous_);
    const QStringList left = pending();
    // While an exception unwinds, leftover answers are only a consequence of the test having
    // stopped early, so they are not reported as a second failure.
    if (!left.isEmpty() && std::uncaught_exceptions() == 0)
        ADD_FAILURE() << "Respostas na fila que nenhuma tela pediu: "
                      << left.join(QStringLiteral(", ")).toStdString();
}

} // namespace nvx::testing
