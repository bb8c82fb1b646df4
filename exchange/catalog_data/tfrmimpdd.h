#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace nvx::exchange::catalog_data {

// "Importação de dados": the next catalog data file imported by hand, one that
// arrived by e-mail for instance. Only the expected number is accepted.
class TFrmImpDD : public nvx::core::TFrmPerg {
public:
    explicit TFrmImpDD(QWidget* parent = nullptr);

    void BtnSelArqClick();
    void BtnOKClick() override;

    QLabel* Arquivo;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QProgressBar* Barra1;
    QLabel* Qtde;
};

// Registers the screen "TFrmImpDD".
void registraTelas();

} // namespace nvx::exchange::catalog_data
