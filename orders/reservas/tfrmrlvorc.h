#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Livros Orçados": the quoted items with their customer, state and the totals of
// quantity, list value and settled quantity.
class TFrmRlvOrc : public core::TFrmModRel {
public:
    TFrmRlvOrc(db::DataSet& itens, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::orders
