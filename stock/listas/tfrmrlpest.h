#pragma once
#include "core/forms/tfrmmodrel.h"
#include "stock/listas/listaprecos.h"

namespace nvx::stock {

// "Lista de Preços do Estoque": the price list in one run, under `titulo`.
class TFrmRLpEst : public core::TFrmModRel {
public:
    TFrmRLpEst(db::DataSet& lista, const CriteriosListaPrecos& criterios, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
