#pragma once

namespace nvx::stock {

// Registers the stock-take screens by name.
void registraTelasBalanco();

} // namespace nvx::stock
