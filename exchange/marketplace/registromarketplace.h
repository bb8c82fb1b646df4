#pragma once

namespace nvx::exchange::marketplace {

// The four screens of the "Estante &Virtual" commands: the collection check
// (TFrmImpXLSEV), the product sheet (TFrmExpEV), the sales import (TFrmImpPedEV) and
// the tracking file (TFrmRastreioEV).
void registraTelas();

} // namespace nvx::exchange::marketplace
