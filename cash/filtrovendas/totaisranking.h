#pragma once
#include "cash/filtrovendas/somas.h"
#include "platform/base/currency.h"

#include <QSqlQuery>

namespace nvx::cash {

// The sums under a ranking: those of the whole period, whatever the positions shown,
// and those of the positions shown.
struct TotaisRanking {
    Currency totalPeriodo;
    int qtdePeriodo = 0;
    Currency totalRanking;
    int qtdeRanking = 0;
    // Freight, IPI and other amounts of the period's headers.
    Currency outros;

    // The positions' share of the period, in percent; 0 when the period adds to 0.
    double percentualRanking() const { return Percentual(totalRanking, totalPeriodo); }

    // The period's sums that the statement gives beside each row: the value in column
    // `coluna`, the quantity in the next.
    void lePeriodo(const QSqlQuery& q, int coluna)
    {
        totalPeriodo = Currency::fromDouble(q.value(coluna).toDouble());
        qtdePeriodo = q.value(coluna + 1).toInt();
    }

    // Each position's share of the period, and the positions' sums.
    template <class Linhas>
    void fecha(Linhas& linhas)
    {
        for (auto& l : linhas) {
            l.percentual = Percentual(l.vendas, totalPeriodo);
            totalRanking += l.vendas;
            qtdeRanking += l.qtde;
        }
    }
};

} // namespace nvx::cash
