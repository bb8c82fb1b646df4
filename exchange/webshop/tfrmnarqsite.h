#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLineEdit;

namespace nvx::exchange::webshop {

// "Lista de Pedidos do Site": the number of the order file whose orders are listed and
// which of them ("Todos", "Abertos", "Enviados", "Pedidos", "Finalizados"). OK takes
// only a number.
class TFrmNArqSite : public core::TFrmPerg {
public:
    explicit TFrmNArqSite(QWidget* parent = nullptr);

    QLineEdit* nArq;
    QComboBox* RGMostrar;

    // The number typed; valid only after OK.
    int numero() const;

    void BtnOKClick() override;
};

} // namespace nvx::exchange::webshop
