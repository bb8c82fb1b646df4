#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "cash/filtrovendas/totaisranking.h"
#include "platform/base/currency.h"

#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

enum class OrdemRanking { Valor, Quantidade };

// One position of a ranking: a product (code, ISBN, texts, the publisher's short name,
// the branch's stock) or a publisher (code and name).
struct LinhaRanking {
    int posicao = 0;
    QString codigo, isbn, autor, titulo, edicao, editora, nomeEditora;
    int disp = 0;
    int qtde = 0;
    Currency vendas;
    // The share in the sales of the whole period, in percent; 0 when these add to 0.
    double percentual = 0;
};

// The period's sums run over every product (or publisher) of the period.
struct Ranking : TotaisRanking {
    std::vector<LinhaRanking> linhas;

    Currency vendasDoPeriodo() const { return totalPeriodo + outros; }
};

// The statements of the rankings: the first `posicoes` (0 for all) with the period's
// sums beside each row (TOTVENDAS, TOTQTDE), bound with the filter's values and
// RK_POSICOES.
QString SqlRankingProdutos(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes);
QString SqlRankingEditoras(const FiltroVendas& filtro, OrdemRanking ordem, int posicoes);
QVariantList ValoresRanking(const FiltroVendas& filtro, const QString& sql, int posicoes);

// The best-selling products: sorted by the sum descending, equal sums by product
// code; `posicoes` 0 for all. Publisher, customer and salesperson narrow the rows
// but not the other amounts. Read in one snapshot.
Ranking rankingProdutos(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes);

// The best-selling publishers, over the sums of their products; equal sums by
// publisher code.
Ranking rankingEditoras(db::Connection& conn, const CriteriosVendas& criterios, OrdemRanking ordem, int posicoes);

} // namespace nvx::cash
