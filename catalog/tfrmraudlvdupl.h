#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Auditoria - Produtos duplicados por Código de barras": the rows of the audit list.
class TFrmRAudLvDupl : public core::TFrmModRel {
public:
    explicit TFrmRAudLvDupl(db::DataSet& lista, QWidget* parent = nullptr);
};

} // namespace nvx::catalog
