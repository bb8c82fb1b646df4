#pragma once
#include "core/forms/tfrmbase.h"

#include <QString>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nvx::stock {

// "Ajuste de Estoque": corrects the available stock of one product at the working
// branch, an entry or an exit with a written reason.
class TFrmAjest : public core::TFrmBase {
public:
    explicit TFrmAjest(QWidget* parent = nullptr);

    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtObs;
    QPushButton *BtnPesq, *BtnOK, *BtnCancelar;
    QRadioButton *RbEntrada, *RbSaida; // the "Tipo" group EdtES
    QSpinBox* EdtQtde;

    void BtnPesqClick();
    void BtnOKClick();

private:
    // The product the last search settled on; empty when none.
    QString produto_;
};

} // namespace nvx::stock
