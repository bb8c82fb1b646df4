#pragma once
#include <QDialog>

namespace nvx::ui {

// Modal results, with the values the screens' code compares against.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};

// Base of the modal screens. showModal runs the form through the Ui seam; setting a
// non-zero modal result ends the run with that result. Every way of closing (the
// modal result, Esc, the window's close button, accept/reject) asks formCloseQuery
// first; a refusal keeps the form open and the modal result back at mrNone. Esc and
// the close button end with mrCancel.
class Form : public QDialog {
public:
    explicit Form(QWidget* parent = nullptr);

    int showModal();
    void setModalResult(int result);
    int modalResult() const { return modalResult_; }

    void done(int result) override;
    void reject() override;
    void setVisible(bool visible) override;

protected:
    // Runs when the form is shown the first time.
    virtual void formShow() {}
    // False keeps the form open.
    virtual bool formCloseQuery() { return true; }
    // Runs once the form is allowed to close, before it hides.
    virtual void formClose() {}

    void showEvent(QShowEvent* event) override;

private:
    int modalResult_ = mrNone;
    bool shown_ = false;
    bool inShow_ = false;
    bool closing_ = false;
};

} // namespace nvx::ui
