#pragma once
#include "core/forms/tfrmperg.h"
#include "sales/campotransportadora.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;


namespace nvx::sales {

class TelaPedido;

// "Complemento da Nota Fiscal": carrier, expenses, volumes, weights, tracking, the
// customer's order number, the freight payer and the notes of the invoice; the
// caller fills the fields from the header buffer and reads them back after OK.
// Weights are read with the decimal comma whatever the workstation's locale.
class TFrmCompl : public nvx::core::TFrmPerg {
public:
    // `pedido` computes the net weight for "&P"; none leaves the button disabled.
    explicit TFrmCompl(TelaPedido* pedido = nullptr, QWidget* parent = nullptr);
    CampoTransportadora Transp;
    QLineEdit *Vlfrete, *VlSeguro, *VlAcess, *Especie, *Qtde, *Peso, *PLiq, *Rastreamento, *NPEDCLI;
    QComboBox* FreteCta; // "1" Emitente ... "4" Sem Frete: index plus one
    QPlainTextEdit* MemoObs;
    QPushButton* BtnPLiq;
    // A weight as typed: "12,5" or "1.234,5"; false when it is not a number.
    static bool LePeso(const QString& texto, double* valor);
    // After leaving a weight field: a non-number is refused when the company issues NF-e.
    bool ChecaPeso(QLineEdit* campo);

protected:
    void BtnOKClick() override;
    void formShow() override;

private:
    TelaPedido* pedido_;
};

} // namespace nvx::sales
