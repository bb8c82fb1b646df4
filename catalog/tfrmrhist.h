#pragma once
#include "catalog/fichaproduto.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <functional>

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// Which year columns of a history print their heading and their total (columns
// counted from 0), the mask of the totals, and whether the cells are ruled.
struct RegraHistorico {
    std::function<bool(int coluna, double total)> mostraCabecalho;
    std::function<bool(int coluna, double total)> mostraTotal;
    const char* mascaraTotal = "###,##0";
    QString rotuloTotal = QStringLiteral("Total:");
};

// "Histórico de Vendas": sales per month, one column per year.
class TFrmRHist : public nvx::core::TFrmModRel {
public:
    // The product card's: the first year always, the others only when they sold something.
    TFrmRHist(nvx::db::DataSet& meses, const HistoricoVendas& h, const QString& produto, const QString& titulo,
              QWidget* parent = nullptr);
    // A history by the caller's column rule, under the titles `Tit` and `Tit2`, with
    // the twelve months and ruled cells.
    TFrmRHist(const HistoricoVendas& h, const RegraHistorico& regra, const QString& Tit, const QString& Tit2,
              const QString& titulo, QWidget* parent = nullptr);

private:
    void colunas(const HistoricoVendas& h, const RegraHistorico& regra, bool riscadas);
    nvx::db::MemDataSet meses_;
};

} // namespace nvx::catalog
