#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::consignment {

// The books on exam per product, each with the customers holding it.
class TFrmRLvExa5 : public core::TFrmModRel {
public:
    explicit TFrmRLvExa5(db::DataSet& lista, QWidget* parent = nullptr);

    QString titulo, subtitulo;
};

} // namespace nvx::consignment
