#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Reposição de Estoque Mínimo": the replenishment list as shown, with the sums of
// the held, on-order, minimum and proposed quantities.
class TFrmRRepEst : public core::TFrmModRel {
public:
    TFrmRRepEst(db::DataSet& lista, const QString& titulo, QWidget* parent = nullptr);
};

} // namespace nvx::orders
