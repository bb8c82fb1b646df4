#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace nvx::cash {

// "Compras x Vendas": product by product, what this branch bought over a period
// against what it sold, with the margin, grouped by publisher or by supplier.
class TFrmCPVD : public core::TFrmModFiltro {
public:
    explicit TFrmCPVD(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
    QCheckBox* ResEdit;
    QCheckBox* CBEditora;
    QCheckBox* CBFornec;
    QLabel* Etapa;
    QProgressBar* Barra1;

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
