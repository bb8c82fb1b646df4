// Saving the order: "&Gravar", the payment steps, the marking of a saved order as
// sent and the buttons that take earlier items into the order.
#include "sales/tfrmped.h"

namespace nvx::sales {

bool TFrmPed::Faturamento() { return pendente("Faturamento"); }

bool TFrmPed::FatForn() { return pendente("FatForn"); }

} // namespace nvx::sales
