#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// "Pendências por Escola": sold, delivered and still pending per product, grouped by
// publisher or by grade and student.
class TFrmRVdEscPend : public core::TFrmModRel {
public:
    TFrmRVdEscPend(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
