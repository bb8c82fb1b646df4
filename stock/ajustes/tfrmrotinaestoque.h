#pragma once
#include "core/forms/tfrmbase.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace nvx::stock {

// The base of the stock routines that run over many rows: the derived screen places
// its warning and options in `Corpo`; below them the gauge Barra1, the label
// "Concluído!" (hidden until a run ends), "&Iniciar" (BtnOKClick) and "&Sair".
class TFrmRotinaEstoque : public core::TFrmBase {
public:
    explicit TFrmRotinaEstoque(QWidget* parent = nullptr);

    QVBoxLayout* Corpo;
    QProgressBar* Barra1;
    QLabel* LblOK;
    QPushButton *BtnOK, *BtnSair;

    virtual void BtnOKClick() = 0;

protected:
    // Runs `rotina` with both buttons disabled and an hourglass, the gauge following
    // the progress it reports, the window kept painted; the buttons come back even
    // when it fails.
    void executa(const std::function<void(const std::function<void(int, int)>&)>& rotina);
};

} // namespace nvx::stock
