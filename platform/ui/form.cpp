#include "platform/ui/form.h"

#include "platform/ui/ui.h"

#include <QMetaObject>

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
