#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// "Inventário" report of every quantity of the build side by side: on the shelf, held by customers, consigned, at the deposit and owned.
class TFrmRInv : public core::TFrmModRel {
public:
    // `linhas`: the inventory table's rows in the order chosen; `cabecalho` the heading.
    TFrmRInv(db::DataSet& linhas, const QString& cabecalho, QWidget* parent = nullptr);

    QString cabecalho;
};

} // namespace nvx::stock
