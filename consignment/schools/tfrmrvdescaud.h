#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Auditoria por Escola": each order with what its titles charged and discounted.
class TFrmRVdEscAud : public core::TFrmModRel {
public:
    TFrmRVdEscAud(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
