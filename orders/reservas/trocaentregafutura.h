#pragma once
#include <QString>

// Replacing a product of a future-delivery sale the customer changed.
namespace nvx::orders {

// Replaces the open items of product `antigo` in future-delivery sale `nped` (CTR
// operation "I" without BX) by product `novo`, in one transaction with the sale and
// its items locked and read again: an item with nothing delivered only changes its
// code; one partly delivered is split (Bib::DesdobraItem), the delivered part staying
// under the old code with BAIXA "J" and the rest open under the new one. Quantities
// and prices stay. Answers how many items were replaced; raises, with nothing
// changed, when the sale, its open items of `antigo` or the product `novo` are not
// found (the message says which).
int TrocaItemEntregaFutura(int nped, const QString& antigo, const QString& novo);

} // namespace nvx::orders
