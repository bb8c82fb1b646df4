#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::stock {

// "Posição de Estoque": the landscape position grouped by publisher or speciality, under `titulo`.
class TFrmRGEstl : public core::TFrmModRel {
public:
    TFrmRGEstl(db::DataSet& posicao, int grupo, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
