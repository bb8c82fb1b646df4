#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct Ranking;

// "Ranking de Vendas por Editora": the publishers in ranking order with their
// quantity, sales and share of the period, then the period's and the ranking's
// totals, the other amounts and the period's sales.
class TFrmRRanked : public core::TFrmModRel {
public:
    TFrmRRanked(const Ranking& ranking, QWidget* parent = nullptr);

    QString Tit;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
