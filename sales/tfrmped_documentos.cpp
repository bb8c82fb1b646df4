// The order documents: "Imprimi&r", "Pedido (&Z)" and the printing of a saved order
// on the workstation's order printer.
#include "sales/tfrmped.h"

namespace nvx::sales {

void TFrmPed::ImpPed() { pendente("ImpPed"); }

} // namespace nvx::sales
