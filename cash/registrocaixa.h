#pragma once

namespace nvx::cash {

// Registers the screens of cash, credit and sales analysis that the main window's
// commands and the other subsystems open by name.
void registraTelas();

} // namespace nvx::cash
