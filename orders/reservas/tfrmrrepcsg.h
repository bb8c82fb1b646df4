#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Reposição de Consignação": every row of the settlement list, marked or not, with
// the quantity and value to settle.
class TFrmRRepCsg : public core::TFrmModRel {
public:
    TFrmRRepCsg(db::DataSet& lista, const QString& titulo, const QString& fornecedor, QWidget* parent = nullptr);
};

} // namespace nvx::orders
