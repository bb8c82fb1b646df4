#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// The customers holding one product on exam, under the product's line and its
// available stock (`estoque`).
class TFrmRlvexa3 : public core::TFrmModRel {
public:
    TFrmRlvexa3(db::DataSet& lista, const QString& estoque, QWidget* parent = nullptr);

    QString titulo, subtitulo;
};

} // namespace nvx::consignment
