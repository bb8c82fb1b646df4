#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::receivables {

// "Inclusão de Movimentação Financeira": a charge against a customer entered by
// hand, with the customer's open balance in the cash book shown.
class TFrmIncFin : public core::TFrmPerg {
public:
    explicit TFrmIncFin(QWidget* parent = nullptr);

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* TpDocto;
    QLineEdit* EdtNDocto;
    QLineEdit* EdtVencto;
    QLineEdit* EdtValor;
    QLineEdit* EdtDescr;
    QLabel* LblSaldo;

    void FormShow();
    void EdtCFChange();
    void AchaSaldo();
    void BtnOKClick() override;

protected:
    void formShow() override { FormShow(); }
};

} // namespace nvx::receivables
