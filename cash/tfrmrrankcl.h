#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct RankingClientes;

// "Ranking de Vendas por Cliente": the customers in ranking order with their CNPJ/CPF,
// quantity, value and share of the period, then the ranking's and the period's totals.
// The caller sets the title `tit` and, for one product, `SubTit`.
class TFrmRRankcl : public core::TFrmModRel {
public:
    TFrmRRankcl(const RankingClientes& ranking, QWidget* parent = nullptr);

    QString tit, SubTit;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
