#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Vendas nas Escolas por Produto": list and sales value per product, grouped by
// publisher.
class TFrmRVdEscProd : public core::TFrmModRel {
public:
    TFrmRVdEscProd(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
