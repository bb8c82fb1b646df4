#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace nvx::stock {

// "Ajuste de Estoque Negativo": brings every negative available stock of the
// working branch back to zero in one operation.
class TFrmAjNeg : public core::TFrmBase {
public:
    explicit TFrmAjNeg(QWidget* parent = nullptr);

    QProgressBar* Barra1;
    QLabel* LblOK;
    QPushButton *BtnOK, *BtnSair;

    void BtnOKClick();
};

} // namespace nvx::stock
