#pragma once
#include "core/forms/tfrmbase.h"
#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;

namespace nvx::core {

// The one progress window of the system: a title line, a status line, a picture and
// a gauge, shown while a long job keeps the user out; it repaints between the job's
// steps without taking user input.
class TfrmStatus : public TFrmBase {
public:
    explicit TfrmStatus(QWidget* parent = nullptr);
    ~TfrmStatus() override;

    // Shows the window in front and lets it paint.
    void Mostra();
    // Sets the status line (and the title line when given) and lets the window paint.
    void Status(const QString& status, const QString& titulo = QString());
    // Moves the gauge one step and lets the window paint.
    void Avanca();
    // Processes the pending events except user input, so the window repaints.
    void Repinta();

    QFrame* Panel1;
    QLabel* lbl1;
    QLabel* lblStatus;
    QLabel* Image1;
    QLabel* Image2;
    QProgressBar* Barra1;
};

// The progress window in use; empty when none exists. Whoever frees the window clears
// it in the same step (the window's own destructor does).
extern TfrmStatus* frmStatus;

// The progress window for the scope of one job: the shared one when it exists (hidden
// again at the end, with its gauge and second picture), otherwise a new one owned by
// `dono`, held in frmStatus and freed on every way out.
class JanelaStatus {
public:
    explicit JanelaStatus(QWidget* dono = nullptr);
    ~JanelaStatus();
    JanelaStatus(const JanelaStatus&) = delete;
    JanelaStatus& operator=(const JanelaStatus&) = delete;

    TfrmStatus* operator->() const { return janela_; }
    TfrmStatus& operator*() const { return *janela_; }

private:
    QPointer<TfrmStatus> janela_;
    bool propria_;
};

} // namespace nvx::core
