#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::stock {

// "Posição de Estoque": the branch's or the deposit's stock in portrait, shop and deposit units, under `titulo`.
class TFrmREst : public core::TFrmModRel {
public:
    TFrmREst(db::DataSet& posicao, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
