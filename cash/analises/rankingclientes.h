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

// One customer of the ranking, with its own code, name and CNPJ/CPF.
struct LinhaRankingCliente {
    int posicao = 0;
    QString cliente, nome, cgc;
    int qtde = 0;
    Currency vendas;
    // The share of the period's value, in percent; 0 when the period adds to 0.
    double percentual = 0;
};

// The period's sums run over every customer of the period; the other amounts are
// read only without a product.
struct RankingClientes : TotaisRanking {
    std::vector<LinhaRankingCliente> linhas;
    bool comProduto = false;

    // "Total Faturamento:": the value plus the other amounts, or the value alone for
    // one product.
    Currency faturamento() const { return comProduto ? totalPeriodo : totalPeriodo + outros; }
};

// The statement of the ranking with its values: the customers by value descending
// and code, the first `posicoes` (0 for all) with the period's sums beside each row.
FragmentoSql ComandoRankingClientes(const CriteriosVendas& criterios, const QString& produto, int posicoes);

// The customers who bought most over the period at every branch, of one product when
// `produto` is given; `posicoes` 0 for all. Read in one snapshot.
RankingClientes rankingClientes(db::Connection& conn, const CriteriosVendas& criterios, const QString& produto,
                                int posicoes);

} // namespace nvx::cash
