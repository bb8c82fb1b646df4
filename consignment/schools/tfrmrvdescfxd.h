#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Vendas por Faixa de Desconto": the orders of FxDesc grouped by discount band.
class TFrmRVdEscFxD : public core::TFrmModRel {
public:
    TFrmRVdEscFxD(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
