#pragma once

namespace nvx::parties {

// Registers the screens of customers, suppliers and branches that the main window
// opens by name: the generic code registry.
void registraTelas();

} // namespace nvx::parties
