#pragma once
#include "cash/filtrovendas/filtrovendas.h"
#include "platform/base/currency.h"

#include <QString>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// (sales / purchases − 1) × 100; 100 when nothing was bought.
double PercentualCompraVenda(Currency compra, Currency venda);

// One product of the purchases against sales.
struct LinhaCompraVenda {
    QString grupo;     // the product's publisher, or its supplier
    QString nomeGrupo; // that supplier's name; empty when the code is no supplier
    QString nbook, isbn, titulo; // titulo: author " - " title
    int qtCompra = 0, qtVenda = 0;
    Currency vlCompra, vlVenda;

    Currency margem() const { return vlVenda - vlCompra; }
    double percentual() const { return PercentualCompraVenda(vlCompra, vlVenda); }
};

// The statement of one side (the sales, or with `compras` the purchases) with its
// values: the sums per product with the product's texts and the group's name.
FragmentoSql ComandoComprasVendas(const CriteriosVendas& criterios, bool compras, bool porEditora, const QString& codigo);

// The step under way (1 sales, 2 purchases), the rows done and the step's rows.
using PassoCompraVenda = std::function<void(int etapa, int feito, int total)>;

// What the branch sold and bought over the period, product by product, grouped by
// publisher (`porEditora`) or by supplier, of one publisher or supplier when
// `codigo` is given; ordered by the group's name and the title. Each side summed
// per product, merged in memory, then the products' texts read once; in one
// snapshot, nothing written.
std::vector<LinhaCompraVenda> comprasVendas(db::Connection& conn, const CriteriosVendas& criterios, bool porEditora,
                                            const QString& codigo, const PassoCompraVenda& passo = {});

} // namespace nvx::cash
