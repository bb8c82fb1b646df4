#pragma once
#include "platform/base/currency.h"

#include <QString>
#include <optional>

// Open quotes and reservations brought up to the products' current list prices.
namespace nvx::db {
class Query;
}

namespace nvx::orders {

struct CriteriosPedidosAbertos {
    QString filial;
    int nped = 0;               // 0: every order
    QString nome, vendedor;     // the customer's name containing `nome`; empty: all
};
// Opens on `q` the branch's quotes and reservations made in the program (no web-shop
// number) with every header column, the customer's name and umped 1: the open ones,
// and with a criterion also those already ordered from the supplier ("P"); by number.
void AbrePedidosAbertos(db::Query& q, const CriteriosPedidosAbertos& c);

// Re-prices the items of order `nped` (`op` "O": ORC, "R": RESERVA) by
// Bib::ChecaPrecoLista in mode "Atualizar" and sets the header's VLPED to the items'
// sum plus VLOUTROS when it differs from that, in one transaction; answers the
// header's VLPED. Nothing, with nothing changed, when the order's price lock (TRAVAPR)
// is set or the order is gone: the lock is tested in the statement that holds the
// header. Another `op` raises.
std::optional<Currency> AtualizaPrecosPedido(int nped, const QString& op);

} // namespace nvx::orders
