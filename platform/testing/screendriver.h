#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

#include <typeinfo>
#include <vector>

class QObject;
class QWidget;

// Drives a screen by the names of its components (objectName), as a person would:
// a component that is missing, disabled, hidden or read-only fails the running test
// (and throws std::logic_error, so the test stops there).
namespace nvx::testing {

// Creates the QApplication of the test executable on first use, offscreen unless
// QT_QPA_PLATFORM says otherwise. Installing a ScriptedUi calls it too.
void ensureApplication();

// Clicks the button `name`.
void click(QWidget& root, const QString& name);
// Types `text` into the edit `name` (line, text or plain-text edit, combo box; in a
// combo box that cannot be edited it picks the item with that text; in a group of
// radio buttons it clicks the one with that text).
void setText(QWidget& root, const QString& name, const QString& text);
// The text shown by `name` (edits, combo boxes, labels, buttons, the checked radio
// button of a group).
QString text(QWidget& root, const QString& name);
// Presses and releases `key` on `target`.
void pressKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = {});

namespace detail {
std::vector<QObject*> namedChildren(QWidget& root, const QString& name);
[[noreturn]] void missingChild(QWidget& root, const QString& name, const char* type);
} // namespace detail

// The component `name` of type T under `root`.
template<class T>
T& child(QWidget& root, const QString& name)
{
    for (QObject* o : detail::namedChildren(root, name)) {
        if (T* t = dynamic_cast<T*>(o))
            return *t;
    }
    detail::missingChild(root, name, typeid(T).name());
}

} // namespace nvx::testing
