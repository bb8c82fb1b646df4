#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::stock {

// "Posição de Estoque": the portrait position grouped by publisher or speciality, under `titulo`.
class TFrmRGEst : public core::TFrmModRel {
public:
    TFrmRGEst(db::DataSet& posicao, int grupo, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
