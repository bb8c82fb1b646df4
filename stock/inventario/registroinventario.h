#pragma once

namespace nvx::stock {

// Registers the inventory screens by name.
void registraTelasInventario();

} // namespace nvx::stock
