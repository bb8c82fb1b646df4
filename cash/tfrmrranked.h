#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct Ranking;

// The left edge of the label, quantity, value and share columns of the totals.
struct ColunasTotaisRanking {
    qreal rotulo, qtde, valor, perc;
};
// The summary of a ranking report: "Totais do período:" at 100,0%, "Totais do
// Ranking:" with its share, "Valor Frete/IPI/Outros:" and "Vendas do Período:".
// A share as the rankings print it: "87,5%".
QString TextoPercentualRanking(double p);
void TotaisRanking(core::TFrmModRel& rel, const Ranking& ranking, const ColunasTotaisRanking& x);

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
