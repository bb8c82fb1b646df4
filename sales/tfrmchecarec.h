#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;

namespace nvx::sales {

// "Recebimento do Pedido": asks the person at the counter to take the payment and
// check it before the sale is saved. The picture shows how the money comes in: cash
// for the form "R$", a cheque for "CH", a card for any other form. "Confirmar" ends
// with OK.
class TFrmChecaRec : public nvx::core::TFrmPerg {
public:
    explicit TFrmChecaRec(const QString& fpg, QWidget* parent = nullptr);

    QLabel* LblTexto;
    QLabel *ImgReais, *ImgCheque, *ImgCartao;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::sales
