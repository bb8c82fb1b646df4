#pragma once

namespace nvx::receivables {

// Registers the receivables screens that the main window opens by name: the boleto
// settings, the bank accounts and the boleto print screen (which the sale and
// invoice screens open with the preset "Ped" / "Text" = the order number).
void registraTelas();

} // namespace nvx::receivables
