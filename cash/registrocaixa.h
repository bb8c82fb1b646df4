#pragma once

namespace nvx::cash {

// Registers the cash screens the main window opens by name: the closing and cash
// reports screen (also driven without being shown, by the event screen), the
// withdrawal and supply dialog, and the cheque and audit lists.
void registraTelas();

} // namespace nvx::cash
