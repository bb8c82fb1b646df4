#pragma once
#include "stock/ajustes/tfrmrotinaestoque.h"

namespace nvx::stock {

// "Ajuste de Estoque Negativo": brings every negative available stock of the
// working branch back to zero in one operation.
class TFrmAjNeg : public TFrmRotinaEstoque {
public:
    explicit TFrmAjNeg(QWidget* parent = nullptr);

    void BtnOKClick() override;
};

} // namespace nvx::stock
