#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Livros Pedidos a Filiais": the open branch-order items by publisher, with the
// product's available stock in this branch, the publisher's total and the order's.
class TFrmRPendFil : public core::TFrmModRel {
public:
    TFrmRPendFil(db::DataSet& ped, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::orders
