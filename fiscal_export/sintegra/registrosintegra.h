#pragma once

namespace nvx::fiscal_export::sintegra {

// Registers the writers of the layouts "SINTEGRA" and "NFP MODELO 1 OU 1-A" for the
// fiscal export screen.
void registraEscritores();

} // namespace nvx::fiscal_export::sintegra
