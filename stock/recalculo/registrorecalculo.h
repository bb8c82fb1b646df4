#pragma once

namespace nvx::stock {

// Registers "TFrmRSdLv" for the main window's command "Recálculo de &Saldo".
void registraTelaRecalculo();

} // namespace nvx::stock
