#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nvx::invoicing {

// "Complemento da Invoice": carrier, freight, accessory expenses, packages and
// weights of an export invoice. The caller fills the fields, calls Mostra and reads
// them back after OK; Cancel changes nothing.
class TFrmCompInv : public core::TFrmPerg {
public:
    explicit TFrmCompInv(QWidget* parent = nullptr);

    QString Transp, Especie, Peso, PesoLiq;
    double Frete = 0, Acess = 0;
    int QtCompl = 0;

    void Mostra();
    // "&T": the carrier registry as a picker without inclusion.
    void BtnTClick();
    void BtnOKClick() override;

    QComboBox* DBTransp;
    QPushButton* BtnT;
    QLineEdit *DBFrete, *DBAcess, *DBQtCompl, *DBEspecie, *DBPeso, *DBPesoLiq;
};

} // namespace nvx::invoicing
