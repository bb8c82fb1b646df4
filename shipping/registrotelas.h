#pragma once

namespace nvx::shipping {

// Registers the screens of shipping that other folders open by name: the carrier
// registry ("TFrmTransp") and its picker, which answers the chosen carrier's CODIGO
// and NOME with the carriers table left unfiltered, and the expedition screen
// ("TFrmExped").
void registraTelas();

} // namespace nvx::shipping
