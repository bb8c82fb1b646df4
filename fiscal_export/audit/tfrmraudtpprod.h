#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::fiscal_export::audit {

// "Auditoria - Tipo de Produto/NCM em Notas de Entrada": the listed products in the
// screen's order, then their number.
class TFrmRAudTpProd : public core::TFrmModRel {
public:
    explicit TFrmRAudTpProd(db::DataSet& linhas, QWidget* parent = nullptr);

    QString Tit;
};

} // namespace nvx::fiscal_export::audit
