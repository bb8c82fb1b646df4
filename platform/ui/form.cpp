#include "platform/ui/form.h"

#include "platform/ui/ui.h"

#include <QMetaObject>
#include <QPushButton>

namespace nvx::ui {

Form::Form(QWidget* parent)
    : QDialog(parent)
{
}

int Form::showModal()
{
    modalResult_ = mrNone;
    setResult(mrNone);
    return ui().runModal(*this);
}

void Form::setModalResult(int result)
{
    modalResult_ = result;
    // A result set while the form is being shown closes it once the showing is over:
    // hiding it in the middle of the show would leave the modal run waiting.
    if (result != mrNone && isVisible() && !inShow_)
        done(result);
}

void Form::done(int result)
{
    if (closing_)
        return;
    closing_ = true;
    const bool allowed = formCloseQuery();
    closing_ = false;
    if (!allowed) {
        modalResult_ = mrNone;
        return;
    }
    modalResult_ = result;
    formClose();
    QDialog::done(result);
}

void Form::reject()
{
    done(mrCancel);
}

// Enter in a field clicks the form's default button, and only the button the form
// named as default: a button made default before its page joined the form is named
// again now, and when the form names none, the dialog is kept from promoting the
// first button after the focused field (a picker beside a field would open on Enter).
// Enter on a focused button still clicks that button.
void Form::setVisible(bool visible)
{
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    const QList<QPushButton*> botoes = findChildren<QPushButton*>();
    QPushButton* padrao = nullptr;
    for (QPushButton* b : botoes) {
        if (b->isDefault() && b->window() == this) {
            padrao = b;
            break;
        }
    }
    if (padrao) {
        padrao->setDefault(false);
        padrao->setDefault(true);
        QDialog::setVisible(true);
        return;
    }
    QList<QPushButton*> automaticos;
    for (QPushButton* b : botoes) {
        if (b->autoDefault()) {
            automaticos << b;
            b->setAutoDefault(false);
        }
    }
    QDialog::setVisible(true);
    for (QPushButton* b : automaticos)
        b->setAutoDefault(true);
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    inShow_ = true;
    formShow();
    inShow_ = false;
    if (modalResult_ != mrNone) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (modalResult_ != mrNone && isVisible())
                    done(modalResult_);
            },
            Qt::QueuedConnection);
    }
}

} // namespace nvx::ui
