#pragma once

// The invoice complement of the order being entered: carrier, expenses, volumes,
// weights, tracking, the customer's order number and the invoice notes, edited in
// "Complemento da Nota Fiscal" on the header buffer (DM->AuxCtr).
namespace nvx::sales {

// After OK the header takes the values back and its invoice total carries the new
// expenses (freight, insurance and accessory) in place of the earlier ones; Cancel
// changes nothing.
void EditaComplementoNF();

} // namespace nvx::sales
