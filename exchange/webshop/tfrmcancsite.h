#pragma once
#include "core/forms/tfrmperg.h"

class QButtonGroup;
class QGroupBox;

namespace nvx::exchange::webshop {

// "Cancelamento de Pedido": the reason a web-shop order is cancelled.
class TFrmCancSite : public nvx::core::TFrmPerg {
public:
    explicit TFrmCancSite(QWidget* parent = nullptr);

    // The index of the chosen reason: 0 the customer's request, 1 lack of payment.
    int itemIndex() const;
    void setItemIndex(int i);

    QGroupBox* Motivo;
    QButtonGroup* itens;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::exchange::webshop
