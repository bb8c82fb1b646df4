#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;

namespace nvx::receivables {

// "Numeração Manual": a boleto's bank number typed by hand. The caller replaces
// the texts of `cliente` and `vencto`; OK closes with mrOk only when `NBOL` holds
// something other than spaces, otherwise the dialog stays open without a word.
class TFrmBolManual : public nvx::core::TFrmPerg {
public:
    explicit TFrmBolManual(QWidget* parent = nullptr);

    QLineEdit* NBOL;
    QLabel* cliente;
    QLabel* vencto;

protected:
    void formShow() override;
    void BtnOKClick() override;
};

} // namespace nvx::receivables
