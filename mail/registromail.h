#pragma once

namespace nvx::mail {

// The screens of the e-mail subsystem opened by name: the export routines
// ("AbreRotEmail", with the routine code in "Tipo" and the process caption in
// "Caption" of the preset, the opening parameters in "vFilialDest", "vNFExp",
// "vSerieExp", "vTotalExp", "eventoNome" and "eventoEmail").
void registraTelas();

} // namespace nvx::mail
