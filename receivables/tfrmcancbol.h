#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::receivables {

// "Boletos" / "Cancelamento de Arquivo de boletos": a bank 001 remittance file the
// bank refused undone whole, its open titles freed to be sent again.
class TFrmCancBol : public core::TFrmPerg {
public:
    explicit TFrmCancBol(QWidget* parent = nullptr);

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QProgressBar* Barra1;
    QLabel* LblOK;

    void BtnOKClick() override;

protected:
    void formShow() override;

private:
    void CancBancoBrasil(const QString& codigo);
};

} // namespace nvx::receivables
