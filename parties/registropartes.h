#pragma once

namespace nvx::parties {

// Registers the screens of customers, suppliers and branches that the main window
// opens by name: the generic code registry, the customer registry and picker, and
// the country picker.
void registraTelas();

} // namespace nvx::parties
