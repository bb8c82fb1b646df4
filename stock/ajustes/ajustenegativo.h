#pragma once
#include <QStringList>
#include <functional>

namespace nvx::db {
class Connection;
}

namespace nvx::stock {

// What the clearing of negative stock did: the header's number (0 when no row was
// negative) and the number of items.
struct ResultadoAjusteNegativo {
    int nped = 0;
    int itens = 0;
};

// Brings every negative available stock of the working branch back to 0 in one
// transaction: the negative rows are locked in product-code order and read under the
// lock, one "B"/"E" header "Ajuste de Estoque Negativo" gets one MOVFIL item per row
// (the quantity read, priced at the list price in reais) and DISP is moved by that
// quantity through the stock-row module, so a sale posted meanwhile is neither lost
// nor undone. `progresso` is told the items written and their total.
ResultadoAjusteNegativo AjustaEstoqueNegativo(db::Connection& conn,
                                              const std::function<void(int feitos, int total)>& progresso = {});

} // namespace nvx::stock
