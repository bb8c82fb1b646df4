#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct Ranking;

// "Vendas por Produto": the ranked products with their publisher's short name, the
// description, the branch's stock, quantity, sales and share of the period, then the
// totals of the period and of the ranking.
class TFrmRRank : public core::TFrmModRel {
public:
    TFrmRRank(const Ranking& ranking, QWidget* parent = nullptr);

    QString Tit, Subtit;

private:
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
