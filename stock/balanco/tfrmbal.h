#pragma once
#include "core/forms/tfrmbase.h"
#include "stock/balanco/estadobalanco.h"

class QLabel;
class QPushButton;

namespace nvx::stock {

// "Balanço": the branch's stock-take hub. Stock, count and difference of the shop,
// the deposit and both; from here the counts are entered, the setup changed, the
// differences listed and (administrators only) the stock adjusted to a sheet.
class TFrmBal : public core::TFrmBase {
public:
    explicit TFrmBal(QWidget* parent = nullptr);

    QLabel *DataCtg, *LblTipoBal;
    QLabel *EstLj, *CtLj, *DifLj, *EstDep, *CtDep, *DifDep, *EstTotal, *CtTotal, *DifTotal;
    QPushButton *BtnLoja, *BtnDep, *BtnImp, *BtnAj, *BtnSetup, *BtnSair;

    // Reads the stock-take and computes every figure and label.
    void MostraCtg();
    void BtnLojaClick(bool deposito);
    void BtnSetupClick();
    void BtnAjClick();
    void BtnImpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The panels from the figures held.
    void mostraFiguras();

    EstadoBalanco estado_;
    FigurasBalanco figuras_;
};

} // namespace nvx::stock
