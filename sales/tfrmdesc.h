#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;

namespace nvx::sales {

// "Desconto Geral": one discount, typed as a percent of the list total or as an
// amount, given to every item of the operation being entered. It opens with the
// discount the items already carry; OK means every item took the percent and the
// header's net and invoice totals followed. `vCF` is the order's party, for the
// exemption of registered customers from the maximum discount.
class TFrmDesc : public nvx::core::TFrmPerg {
public:
    explicit TFrmDesc(const QString& cliforn, QWidget* parent = nullptr);

    void DescPercExit();
    void DescvlExit();
    void BtnOKClick() override;

    QString vCF;
    double vTotalLista = 0;
    QLabel *LblTotalLista, *LblTotal;
    QLineEdit *DescPerc, *DescVl;
};

} // namespace nvx::sales
