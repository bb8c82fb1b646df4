#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nvx::sales {

// "Substituição de ítem pedido": one product replaced by another in every open order
// item that still waits for it. The caller may set vCF (the product to replace is
// then searched among the party's open supplier-order items), vNbook (the new
// product, fixed) and show GridExcluido (the pending items of DM->AxReserva, the
// price then always the new product's). Ends with OK only after a substitution.
class TFrmSubstLv : public nvx::core::TFrmBase {
public:
    explicit TFrmSubstLv(QWidget* parent = nullptr);

    // The product to replace by code (book code, ISBN or EAN in either form), author
    // or title, into DM->PesqLv.
    void BtnPesqClick();
    // The new product on DM->LV.
    void BtnPesqNovoClick();
    void BtnOKClick();

    QString vCF;
    QString vNbook;

    QLabel* LblExcluido;
    QGroupBox* GrpExcluido;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QLabel* LblDadosExcluido;
    QGroupBox* GrpIncluido;
    QLineEdit* Edit2;
    QPushButton* BtnPesqNovo;
    QLabel* LblDadosIncluido;
    QLabel* LblValor;
    QRadioButton* RbManter;
    QRadioButton* RbNovo;
    QTableView* GridExcluido;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

protected:
    void formShow() override;

private:
    // The new product's selling price in reais.
    double precoNovo() const;
};

} // namespace nvx::sales
