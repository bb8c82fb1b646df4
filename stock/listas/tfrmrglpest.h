#pragma once
#include "core/forms/tfrmmodrel.h"
#include "stock/listas/listaprecos.h"

namespace nvx::stock {

// The price list grouped by publisher or speciality ("Total:" per group, "Total
// Geral:" at the end), under `titulo`.
class TFrmRGLpEst : public core::TFrmModRel {
public:
    TFrmRGLpEst(db::DataSet& lista, const CriteriosListaPrecos& criterios, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
