#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

struct OpcoesVendasEscola;

// The sales to schools per school, section, payment form or day, with each line's share
// of the period's total.
class TFrmRVdEsc : public core::TFrmModRel {
public:
    TFrmRVdEsc(db::DataSet& dados, const OpcoesVendasEscola& o, QWidget* parent = nullptr);
};

} // namespace nvx::consignment
