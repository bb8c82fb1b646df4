#pragma once
#include <QString>

// Recomputes the fiscal data of every stored item of an invoiced order.
namespace nvx::sales {

// Runs the item tax calculation over every stored item of the invoice of order
// `nped`, all in one transaction. True when done, or when the order has no invoice;
// false when an item could not be computed or a write failed: nothing is kept and
// `mensagem` says, in Portuguese, which order failed.
bool RecalculaImpostosPedido(int nped, QString* mensagem = nullptr);

} // namespace nvx::sales
