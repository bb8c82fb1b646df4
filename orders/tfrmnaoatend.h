#pragma once
#include "core/forms/tfrmperg.h"

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

// "Produto Não Atendido": why an item of an order will not be served, cancelled (the
// default) or sold out.
class TFrmNaoAtend : public core::TFrmPerg {
public:
    explicit TFrmNaoAtend(QWidget* parent = nullptr);

    // The reason code: "C" cancelled, "E" sold out.
    QString Motivo() const;

    core::GrupoRadio* RGMotivo;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::orders
