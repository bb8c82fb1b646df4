#pragma once

namespace nvx::cash {

// Registers the cash screens the main window opens by name: the closing and cash
// reports screen (also driven without being shown, by the event screen) and the
// withdrawal and supply dialog.
void registraTelas();

} // namespace nvx::cash
