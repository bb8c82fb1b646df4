#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QString>
#include <optional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// One product (or one publisher, summarised) of the gross margin: the quantity sold,
// its cost and its sales value. The cost of an item is its own cost when above 0,
// else the product's registered cost when above 0, else 60 % of its list price; it
// is computed when read, nothing stored is changed.
struct LinhaMargem {
    QString editora, nomeEditora, nbook, isbn, autor, titulo, edicao;
    int qtde = 0;
    Currency custo, vendas;
};

struct Margem {
    std::vector<LinhaMargem> linhas;
    // The freight, IPI and other amounts of the period's headers, only without a publisher.
    std::optional<Currency> outros;

    int somaQtde() const;
    Currency somaCusto() const;
    Currency somaVendas() const;
    // "Vendas do Período:": the sales plus the other amounts.
    Currency vendasDoPeriodo() const;
};

// The statement of the margin, by product or (`resumo`) by publisher, bound with the
// filter's values (completo()). `ordemTitulo`: the company's ORDEMPED 'T'.
QString SqlMargem(const FiltroVendas& filtro, bool resumo, bool ordemTitulo);

// The margin of one run, read in one snapshot. It only reads.
Margem consultaMargem(db::Connection& conn, const CriteriosVendas& criterios, bool resumo, bool ordemTitulo);
// The same with the items summed by the program (`somaNoPrograma`: one pass over the
// period's items into a sum per product, in `partes` parts or as many as pay off
// (0), then the products found read in one statement, as consultaMargem does on
// SQLite) or by the engine's statement of SqlMargem (as on PostgreSQL); the figures
// are the same.
Margem consultaMargem(db::Connection& conn, const CriteriosVendas& criterios, bool resumo, bool ordemTitulo,
                      bool somaNoPrograma, int partes = 0);

// The printed figures: empty when the divisor is 0.
QString TextoPorUnidade(Currency valor, int qtde);
QString TextoMargemPercentual(Currency vendas, Currency custo);

} // namespace nvx::cash
