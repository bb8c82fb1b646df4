#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Contas a Receber": the customers of the linking list with their agents, the
// period's total and the number of lines.
class TFrmRCobrVinc : public nvx::core::TFrmModRel {
public:
    TFrmRCobrVinc(nvx::db::DataSet& lista, const QString& titulo, const QString& periodo, QWidget* parent = nullptr);
};

} // namespace nvx::receivables
