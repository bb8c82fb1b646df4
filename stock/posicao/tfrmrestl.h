#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::stock {

// "Posição de Estoque": the shop, exam and consigned stock in landscape, under `titulo`.
class TFrmREstl : public core::TFrmModRel {
public:
    TFrmREstl(db::DataSet& posicao, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
