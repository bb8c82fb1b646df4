/*
 * Finds components by objectName and acts on them through the widgets' own methods, so that their
 * signals reach the program's code. Lookups go through `namedChildren` and then a filter by type,
 * and a failed lookup or check ends in `fail`. Actions first check that the component can be used,
 * while reading a text does not. The QApplication has to exist before a widget is created, which
 * is what `ensureApplication` provides.
 */
#include "platform/testing/screendriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>

namespace nvx::testing {

namespace {

QString describe(QWidget& root)
{
    return root.objectName().isEmpty() ? QString::fromLatin1(root.metaObject()->className())
                                       : root.objectName();
}

// Records the failure before throwing, so the test fails even if the exception is caught on its
// way out. Since it doesn't return, callers may use a pointer right after their null check.
[[noreturn]] void fail(QWidget& root, const QString& name, const QString& why)
{
    const QString what = QStringLiteral("\"") + name + QStringLiteral("\" em ") + describe(root)
                         + QStringLiteral(": ") + why;
    const std::string text = what.toStdString();
    ADD_FAILURE() << text;
    throw std::logic_error(text);
}

// The first component named `name` that is a T.
template<class T>
T* find(QWidget& root, const QString& name)
{
    // Components may share a name: if a label and an edit are both called "x", asking for a
    // QLineEdit skips the label.
    for (QObject* o : detail::namedChildren(root, name)) {
        if (auto* t = qobject_cast<T*>(o))
            return t;
    }
    return nullptr;
}

// A person can only use what is enabled and shown.
void checkUsable(QWidget& root, const QString& name, QWidget& w)
{
    // Also false when a parent is disabled, so a whole disabled panel blocks the components in it.
    if (!w.isEnabled())
        fail(root, name, QStringLiteral("está desabilitado"));
    // Visibility is taken relative to `root`: a screen that was never shown can still be driven,
    // and only what is hidden inside it fails.
    if (!w.isVisibleTo(&root))
        fail(root, name, QStringLiteral("está oculto"));
}

QString keyText(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    default: break;
    }
    // Within 0x20 to 0xff Qt's key codes match Latin-1 characters. Function keys and arrows lie
    // above that range, and combinations with Ctrl or Alt type nothing, so these get an empty
    // text.
    if (key < 0x20 || key > 0xff || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    const QChar c(key);
    // Key_A is 0x41, the capital letter: alone it gives "a", with Shift "A".
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
}

} // namespace

void ensureApplication()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to `argc` and uses `argv` for as long as it lives, so neither
    // may be a local of this call.
    static int argc = 1;
    static char name[] = "nvx-test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroying it among the static destructors at
    // exit would outlive parts of Qt it depends on.
    new QApplication(argc, argv);
}

std::vector<QObject*> detail::namedChildren(QWidget& root, const QString& name)
{
    // The search is recursive and covers descendants only; `root` itself is not among the results.
    const QList<QObject*> found = root.findChildren<QObject*>(name);
    return {found.begin(), found.end()};
}

void detail::missingChild(QWidget& root, const QString& name, const char* type)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence `std::free`. "9QLineEdit" becomes
    // "QLineEdit"; if demangling fails the raw name is shown.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type, nullptr, nullptr, &status), std::free);
    fail(root, name,
         QStringLiteral("não existe componente do tipo ")
             + QString::fromLatin1(status == 0 && readable ? readable.get() : type));
}

void click(QWidget& root, const QString& name)
{
    QAbstractButton* button = find<QAbstractButton>(root, name);
    if (!button)
        fail(root, name, QStringLiteral("não existe botão com esse nome"));
    checkUsable(root, name, *button);
    // Runs the connected slots before returning, so a click that opens a modal dialog comes back
    // only once that dialog has ended.
    button->click();
}

void setText(QWidget& root, const QString& name, const QString& text)
{
    if (auto* edit = find<QLineEdit>(root, name)) {
        checkUsable(root, name, *edit);
        if (edit->isReadOnly())
            fail(root, name, QStringLiteral("é somente leitura"));
        edit->setText(text);
        // QLineEdit emits `textEdited` for a user's typing but not for `setText`, so it is emitted
        // here for the handlers that listen to it.
        Q_EMIT edit->textEdited(text);
    } else if (auto* edit = find<QTextEdit>(root, name)) {
        checkUsable(root, name, *edit);
        if (edit->isReadOnly())
            fail(root, name, QStringLiteral("é somente leitura"));
        edit->setPlainText(text);
    } else if (auto* edit = find<QPlainTextEdit>(root, name)) {
        checkUsable(root, name, *edit);
        if (edit->isReadOnly())
            fail(root, name, QStringLiteral("é somente leitura"));
        edit->setPlainText(text);
    } else if (auto* combo = find<QComboBox>(root, name)) {
        checkUsable(root, name, *combo);
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // The match is on the exact text, case included.
            const int at = combo->findText(text);
            if (at < 0)
                fail(root, name, QStringLiteral("não tem o item \"") + text + QLatin1Char('"'));
            combo->setCurrentIndex(at);
        }
    } else if (auto* group = find<QGroupBox>(root, name)) {
        // A group of radio buttons: the choice with that text is clicked.
        checkUsable(root, name, *group);
        // The text compared is the one set on the button, including the ampersand of a shortcut if
        // it has one.
        for (QRadioButton* r : group->findChildren<QRadioButton*>()) {
            if (r->text() == text) {
                r->click();
                return;
            }
        }
        fail(root, name, QStringLiteral("não tem a opção \"") + text + QLatin1Char('"'));
    } else {
        fail(root, name, QStringLiteral("não existe campo de texto com esse nome"));
    }
}

// Tries the types in turn and returns the text of the first match. Hidden and disabled components
// can be read too. A group with no choice checked gives an empty text, whereas an unknown name
// fails the test.
QString text(QWidget& root, const QString& name)
{
    if (auto* edit = find<QLineEdit>(root, name))
        return edit->text();
    if (auto* edit = find<QTextEdit>(root, name))
        return edit->toPlainText();
    if (auto* edit = find<QPlainTextEdit>(root, name))
        return edit->toPlainText();
    if (auto* combo = find<QComboBox>(root, name))
        return combo->currentText();
    if (auto* label = find<QLabel>(root, name))
        return label->text();
    if (auto* group = find<QGroupBox>(root, name)) {
        for (QRadioButton* r : group->findChildren<QRadioButton*>())
            if (r->isChecked())
                return r->text();
        return QString();
    }
    if (auto* button = find<QAbstractButton>(root, name))
        return button->text();
    fail(root, name, QStringLiteral("não existe componente com texto com esse nome"));
}

// Sends both events straight to `target`, whether or not it has the focus. Each is handled before
// the next line runs, so `target` must still exist after the press for the release to reach it.
void pressKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers)
{
    const QString t = keyText(key, modifiers);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, t);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, t);
    QApplication::sendEvent(&target, &release);
}

} // namespace nvx::testing
