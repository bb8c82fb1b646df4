#pragma once
#include "core/forms/glifos.h"
#include "core/forms/tfrmbase.h"
#include "platform/ui/form.h"

class QFrame;
class QPushButton;

namespace nvx::core {

// The small OK/Cancel dialog that the prompts of the system derive from (a number, a
// date, a reason, a choice). The derived dialog places its fields above `Panel1` and
// replaces BtnOKClick, as a rule checking the input and setting the modal result to
// mrOk. Enter in a field moves the focus on to the next control.
class TFrmPerg : public TFrmBase {
public:
    explicit TFrmPerg(QWidget* parent = nullptr);

    QFrame* Panel1;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

protected:
    // Nothing in the base.
    virtual void BtnOKClick() {}
    // Closes the dialog with mrCancel.
    virtual void BtnCancelarClick();
    // A key that the focused control left unused (a button takes Enter itself, and
    // presses). Enter (13) moves the focus to the next control in tab order and
    // leaves the key as it is for the derived dialog's own version; setting the key
    // to 0 drops it.
    virtual void FormKeyPress(QChar& Key);

    void keyPressEvent(QKeyEvent* event) override;

private:
};

} // namespace nvx::core
