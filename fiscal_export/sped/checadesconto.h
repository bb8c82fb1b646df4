#pragma once
// The totals of the period's manual entry invoices: the product total and discount
// their items give, proposed as adjustments where the stored ones differ.
#include "fiscal_export/screen/ajustesfiscais.h"

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sped {

// The entries of suppliers (MOVFOR, "FF") and branches (MOVFIL, "FI") inside the
// period with no discount stored: TOTPROD = the sum of quantity × list price, DESCONTO
// = that sum minus the sum of the items' values. Nothing is changed here.
AjustesFiscais ChecaDesconto(db::Connection& conexao, const EstadoExportacao& estado);

} // namespace nvx::fiscal_export::sped
