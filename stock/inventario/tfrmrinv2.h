#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// "Inventário" report of the accounting inventory: the products the company owns (own stock above zero) with their value, and the sheets numbered for the tax books.
class TFrmRInv2 : public core::TFrmModRel {
public:
    // `linhas`: the inventory table's rows in the order chosen; `cabecalho` the heading.
    TFrmRInv2(db::DataSet& linhas, const QString& cabecalho, QWidget* parent = nullptr);

    QString cabecalho;
};

} // namespace nvx::stock
