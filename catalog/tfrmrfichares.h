#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Reservas de Orçamento": the quantities of the product held for customers and
// branches with their total.
class TFrmRFichaRes : public nvx::core::TFrmModRel {
public:
    TFrmRFichaRes(nvx::db::DataSet& reservas, const QString& produto, const QString& titulo, QWidget* parent = nullptr);
};

} // namespace nvx::catalog
