#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Livros Pedidos ao Fornecedor": the open supplier and branch order items of the
// product with their total.
class TFrmRFichaPed : public nvx::core::TFrmModRel {
public:
    TFrmRFichaPed(nvx::db::DataSet& pedidos, const QString& produto, const QString& titulo, QWidget* parent = nullptr);
};

} // namespace nvx::catalog
