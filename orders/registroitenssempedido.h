#pragma once

namespace nvx::orders {

// Registers "TFrmAxPed", the to-order list the main window's commands open in the
// mode they give ("vOP" "P" supplier orders, "X" branch orders) with their heading.
void registraItensSemPedido();

} // namespace nvx::orders
