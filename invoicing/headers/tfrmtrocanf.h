#pragma once
#include "invoicing/cancellation/tfrmcancnf.h"

namespace nvx::invoicing {

// "Substituição de Nota Fiscal/Pedido": the cancellation screen whose "S&ubstituir"
// cancels the chosen invoice with its orders and opens the order screen on a new
// order with the same party, header and items, to be corrected and saved as a new
// invoiced operation. An order already cancelled (left without its new order) is
// taken up again from the list.
class TFrmTrocaNF : public TFrmCancNF {
public:
    explicit TFrmTrocaNF(QWidget* parent = nullptr);
    ~TFrmTrocaNF() override;

    void BtnVisClick() override;
};

} // namespace nvx::invoicing
