#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

// "Desconto Geral": one discount over every live row of DM->AuxLista. The caller
// sets vTotalLista (the list-price total) and vTotalProd (the current total) and calls
// Prepara; OK when the prices were rewritten, and vTotalProd then holds the new total.
class TFrmDescLista : public nvx::core::TFrmBase {
public:
    explicit TFrmDescLista(QWidget* parent = nullptr);

    double vTotalLista = 0;
    double vTotalProd = 0;

    void Prepara();
    void SaiDescPerc();
    void SaiDescVl();
    void BtnOKClick();

    QLabel* LblTotal;
    QLineEdit* DescPerc;
    QLineEdit* DescVl;
    QLabel* LblTotalDesc;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

private:
    bool le(QLineEdit* campo, double& v);
    void mostra(double perc, double valor);
};

} // namespace nvx::consignment
