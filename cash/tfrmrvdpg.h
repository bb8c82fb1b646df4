#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct VendasPagamento;

// "Vendas por Forma de Pagto": the payment forms, largest first, with their sales and
// share of the period's total, which the summary prints.
class TFrmRVdPg : public core::TFrmModRel {
public:
    TFrmRVdPg(const VendasPagamento& vendas, QWidget* parent = nullptr);

    QString tit;

private:
    QString semSubtitulo_;
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
