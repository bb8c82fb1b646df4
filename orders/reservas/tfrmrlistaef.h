#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// The undelivered products of future-delivery sales by customer, with the customer's
// total and the list's.
class TFrmRListaEF : public core::TFrmModRel {
public:
    TFrmRListaEF(db::DataSet& lista, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::orders
