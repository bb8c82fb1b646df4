#pragma once
#include "stock/ajustes/tfrmrotinaestoque.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace nvx::stock {

// "Balanço - Ajuste de Estoque": sets the shop's or the deposit's stock of the branch
// to the chosen count sheet in one step.
class TFrmAjBal : public TFrmRotinaEstoque {
public:
    explicit TFrmAjBal(QWidget* parent = nullptr);

    QGroupBox *Local, *Contagem;
    QRadioButton *RbLoja, *RbDeposito, *RbContagem1, *RbContagem2;
    QLabel* LblUltPed;
    // For the support right: the numbers of the headers the last run wrote.
    QLineEdit* EdtPedido;

    void BtnOKClick() override;
};

} // namespace nvx::stock
