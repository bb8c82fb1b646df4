#pragma once

namespace nvx::catalog {

// Registers the catalog's screens that the main window and other subsystems open
// by name: the product search and the found-products list.
void registraTelas();

} // namespace nvx::catalog
