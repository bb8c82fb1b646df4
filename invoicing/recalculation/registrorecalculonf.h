#pragma once

namespace nvx::invoicing {

// Registers "Recálculo de Notas Fiscais" for the main window's "Recalcula NFe".
void registraTelasRecalculoNF();

} // namespace nvx::invoicing
