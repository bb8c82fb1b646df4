#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Livros Pedidos": the ordered items by supplier or branch, with the party's total
// and the order's.
class TFrmRLvPed : public core::TFrmModRel {
public:
    TFrmRLvPed(db::DataSet& ped, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::orders
