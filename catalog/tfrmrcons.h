#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Consulta de Livros": code, author, title, edition, year and selling price of the
// rows of a product dataset (the found-products list gives LvEst filtered on its
// marked rows).
class TFrmRCons : public nvx::core::TFrmModRel {
public:
    explicit TFrmRCons(nvx::db::DataSet& produtos, QWidget* parent = nullptr);
};

} // namespace nvx::catalog
