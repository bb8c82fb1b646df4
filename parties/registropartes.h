#pragma once

namespace nvx::parties {

// Registers the screens of customers, suppliers and branches that the main window
// opens by name: the generic code registry, the customer, supplier and branch
// registries and their pickers, and the country picker.
void registraTelas();

} // namespace nvx::parties
