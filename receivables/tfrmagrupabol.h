#pragma once
#include "core/forms/tfrmperg.h"

class QDateEdit;
class QLabel;

namespace nvx::receivables {

// "Agrupa Boletos": the confirmation of a group of instalments joined into one
// boleto, or taken apart again. The caller fills the value, the due date, the
// instalments listed in `lbPed` and, when there is one, the warning in
// `lbMensagem`; "&Confirmar" closes with mrOk.
class TFrmAgrupaBol : public nvx::core::TFrmPerg {
public:
    explicit TFrmAgrupaBol(QWidget* parent = nullptr);

    QDateEdit* DtVencto;
    QLabel* LblValorBol;
    QLabel* lbPed;
    QLabel* lbMensagem;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::receivables
