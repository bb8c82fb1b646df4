#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nvx::shipping {

// "Separação de Produtos": the clerk scans a product of the branch's current wave;
// the screen offers the next order of the wave waiting for it and separates the
// quantity put into that order's box. An administrator can close the wave.
class TFrmSepProd : public core::TFrmBase {
public:
    explicit TFrmSepProd(QWidget* parent = nullptr);
    ~TFrmSepProd() override;

    QLabel* LblProcesso;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QPushButton* BtnPesq;
    QLabel* Cliente;
    QLabel* Pedido;
    QLabel* DtPed;
    QLabel* QtPed;
    QLabel* Separada;
    QLabel* Entregue;
    QSpinBox* QtSep;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
    QPushButton* BtnFechaAp;
    QLabel* LblFechaApanha;
    QSpinBox* NFechaApanha;

    int vApanha = 0; // the current wave, read once

    void BtnPesqClick();
    void BtnOKClick();
    void LimpaCampos();
    void BtnFechaApClick();
    void FechamentoApanha();

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 idsep_ = 0; // the waiting row offered
};

} // namespace nvx::shipping
