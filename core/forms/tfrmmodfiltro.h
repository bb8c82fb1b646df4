#pragma once
#include "core/forms/glifos.h"
#include "core/forms/tfrmbase.h"
#include "platform/ui/form.h"

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace nvx::core {

// The criteria screen of the queries and reports: the derived screen places its
// criteria controls between the title and `Panel1` and replaces BtnVisClick with its
// query and report. By convention one handler serves both buttons: it previews the
// report when the sender is BtnVis and prints it otherwise; the base connects only
// BtnVis, and a screen that prints connects BtnImp to the same handler.
class TFrmModFiltro : public TFrmBase {
public:
    explicit TFrmModFiltro(QWidget* parent = nullptr);

    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QFrame* Panel1;
    QPushButton* BtnVis;
    QPushButton* BtnImp;
    QPushButton* BtnSair;

protected:
    // Empty in the base.
    virtual void BtnVisClick(QObject* Sender) {}
    // Closes the form.
    virtual void BtnSairClick();

    void keyPressEvent(QKeyEvent* event) override;

private:
};

} // namespace nvx::core
