#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// "Inventário de Consignados" report of the consigned goods on hand, owned by the suppliers.
class TFrmRInv3 : public core::TFrmModRel {
public:
    // `linhas`: the inventory table's rows in the order chosen; `cabecalho` the heading.
    TFrmRInv3(db::DataSet& linhas, const QString& cabecalho, QWidget* parent = nullptr);

    QString cabecalho;
};

} // namespace nvx::stock
