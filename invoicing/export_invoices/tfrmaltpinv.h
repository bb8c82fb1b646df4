#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::invoicing {

// "Alteração": the current row of DM->AuxPed in the export invoice entry: list
// price, unit price, whole quantity, discount and branch. OK writes the row; the
// entry window adjusts its totals by the values before and after.
class TFrmAltPInv : public core::TFrmPerg {
public:
    explicit TFrmAltPInv(QWidget* parent = nullptr);

    // Quantity × unit price and × list price, and the quantity, before and after.
    double Total0 = 0, TotalLista0 = 0, Total = 0, TotalLista = 0;
    int Qtde0 = 0, Qtde = 0;

    // The discount after the unit price was left, the unit price after the discount.
    void CalcTotais(QLineEdit* campo);
    void BtnOKClick() override;

    QLabel *Nbook, *Titulo, *LblTotal;
    QLineEdit *DBPrLista, *DBPrUnit, *DBQtde, *DBDesc;
    QComboBox* DBFilial;
};

} // namespace nvx::invoicing
