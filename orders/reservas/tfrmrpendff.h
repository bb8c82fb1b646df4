#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Livros Pedidos": the marked pending items of one supplier (the rows of `lista`
// as filtered), under the supplier's header, with the pending total and the
// company's registration block.
class TFrmRPendFF : public core::TFrmModRel {
public:
    // `fornecedor` is the supplier's registry row (DM->CF), `empresa` the company row.
    TFrmRPendFF(db::DataSet& lista, db::DataSet& fornecedor, db::DataSet& empresa, const QString& titulo,
                QWidget* parent = nullptr);
};

} // namespace nvx::orders
