#pragma once

namespace nvx::receivables {

// Registers the receivables screens that the main window opens by name: the boleto
// settings, the bank accounts and the boleto print screen (which the sale and
// invoice screens open with the order number in "Ped", the criteria disabled and
// the filter run).
void registraTelas();

} // namespace nvx::receivables
