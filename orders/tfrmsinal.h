#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace nvx::orders {

// "Pagamento do Sinal": the down payment of one or several quotes, its payment form
// among the active credit forms (cash preset), the instalments the form allows and
// the amount, never above the quotes' total, nor 0 when the company requires one.
class TFrmSinal : public core::TFrmPerg {
public:
    explicit TFrmSinal(QWidget* parent = nullptr);

    // The payment form's instalments: 1 and locked for a form without instalments.
    void DBFpgChange();
    // The amount typed, 0 for a text that is no number.
    double Valor() const;

    double vFat = 0;
    double vCredCliente = 0;

    QLabel *LblCli, *LblOrc, *LblTotal, *LblCredCli, *CredCliente;
    QComboBox* DBFpg;
    QLineEdit* DBParc;
    QSpinBox* UpDnParc;
    QLineEdit* valor;

protected:
    void formShow() override;
    void BtnOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nvx::orders
