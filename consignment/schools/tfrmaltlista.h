#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::consignment {

// "Alteração de Item de Lista": the quantity and prices of the current DM->AuxLista
// row. OK when the row was changed; the caller then moves its running values from
// vQtde, vPrunit and vPrlista (the row as it opened) to the row as it is now.
class TFrmAltLista : public nvx::core::TFrmBase {
public:
    explicit TFrmAltLista(QWidget* parent = nullptr);

    int vQtde = 0;
    double vPrunit = 0;
    double vPrlista = 0;
    double vDesc = 0;

    // Leaving a field: the list price or the discount gives the unit price, the unit
    // price gives the discount; every field shows the total.
    void SaiPrLista();
    void SaiDesc();
    void SaiPrUnit();
    void MostraTotal();
    void BtnOKClick();

    QLineEdit* DBPrLista;
    QLineEdit* DBPrUnit;
    QLineEdit* DBQtde;
    QLineEdit* DBDesc;
    QLabel* LblTotal;
    QLabel* LblProduto;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

private:
    // The field's value; false (after a message) when it is not a number.
    bool valor(QLineEdit* campo, double& v);
    double prListaAberto_ = 0;
    double descAberto_ = 0;
    double prUnitAberto_ = 0;
};

} // namespace nvx::consignment
