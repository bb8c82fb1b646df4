#pragma once
#include <QString>

// Open quotes and reservations brought up to the products' current list prices.
namespace nvx::orders {

// Re-prices the items of order `nped` (`op` "O": ORC, "R": RESERVA) by
// Bib::ChecaPrecoLista in mode "Atualizar" and sets the header's VLPED to the items'
// sum plus VLOUTROS when it differs from that, in one transaction. False, with nothing
// changed, when the order's price lock (TRAVAPR) is set or the order is gone: the lock
// is tested in the statement that holds the header. Another `op` raises.
bool AtualizaPrecosPedido(int nped, const QString& op);

} // namespace nvx::orders
