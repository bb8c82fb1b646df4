#pragma once

namespace nvx::orders {

// Registers the follow-up screens of reservations and supplier orders that the main
// window's commands open by name: "TFrmBxPed" (in the mode of the command's vTipoCF),
// "TFrmAtRes", "TFrmCPendFF", "TFrmRepCsg" and "TFrmRepEst".
void registraTelasReservas();

} // namespace nvx::orders
