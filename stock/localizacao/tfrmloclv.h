#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::stock {

// "Localização/Peso de Produto": where a product stands on the branch's shelves and
// what it weighs.
class TFrmLocLv : public core::TFrmBase {
public:
    explicit TFrmLocLv(QWidget* parent = nullptr);

    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtLocEst, *EdtPeso;
    QLabel* Estoque;
    QPushButton *BtnPesq, *BtnOK, *BtnCancelar;

    void BtnPesqClick();
    void BtnOKClick();

private:
    // The product the last search settled on; empty when none.
    QString produto_;
};

} // namespace nvx::stock
