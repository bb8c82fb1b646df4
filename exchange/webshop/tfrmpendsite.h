#pragma once
#include "core/forms/tfrmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::exchange::webshop {

// "Pendências do Site": the period and the status whose web-shop orders the report
// TFrmRPendSite lists, previewed or printed.
class TFrmPendSite : public core::TFrmBase {
public:
    explicit TFrmPendSite(QWidget* parent = nullptr);

    void StSiteChange();
    // `imprime`: straight to the printer (BtnImp), otherwise the viewer (BtnVis).
    void BtnVisClick(bool imprime);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QComboBox* StSite;
    QLabel* LblStSite;
    QPushButton* BtnVis;
    QPushButton* BtnImp;
    QPushButton* BtnSair;
};

} // namespace nvx::exchange::webshop
