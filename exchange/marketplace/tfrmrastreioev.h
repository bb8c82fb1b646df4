#pragma once
#include "core/forms/tfrmbase.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::exchange::marketplace {

// "Rastreio em Lote": the batch file of the tracking codes of the marketplace's
// dispatched orders. What is written is RastreioEV's.
class TFrmRastreioEV : public core::TFrmBase {
public:
    explicit TFrmRastreioEV(QWidget* parent = nullptr);

    void BDirClick();
    void BtnGravarClick();
    void BtnLimparClick();

    QLineEdit* EdArq;
    QToolButton* BDir;
    QProgressBar* Barra1;
    QCheckBox* ChkEnviados;
    QPushButton* BtnGravar;
    QPushButton* BtnLimpar;
    QPushButton* BtnCancelar;
};

} // namespace nvx::exchange::marketplace
