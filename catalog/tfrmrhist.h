#pragma once
#include "catalog/fichaproduto.h"
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// "Histórico de Vendas": the product's sales per month, one column per year; the
// first year always, the others only when they sold something.
class TFrmRHist : public nvx::core::TFrmModRel {
public:
    TFrmRHist(nvx::db::DataSet& meses, const HistoricoVendas& h, const QString& produto, const QString& titulo,
              QWidget* parent = nullptr);
};

} // namespace nvx::catalog
