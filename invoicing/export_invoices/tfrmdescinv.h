#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;

namespace nvx::invoicing {

// "Desconto Geral" of an export invoice over its list total: the percent and the
// amount recompute each other and the discounted total. OK gives every visible row
// of DM->AuxPed the percent; nothing changes when the total stays the same.
class TFrmDescInv : public core::TFrmPerg {
public:
    TFrmDescInv(double totalLista, double total, QWidget* parent = nullptr);

    void DescPercExit();
    void DescvlExit();
    void BtnOKClick() override;

    // After OK: the sum of the rounded line values.
    double NovoTotal = 0;
    QLabel *LblTotalLista, *LblTotal;
    QLineEdit *DescPerc, *DescVl;

private:
    double totalLista_, total_;
};

} // namespace nvx::invoicing
