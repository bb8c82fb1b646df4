#pragma once

namespace nvx::stock {

// Registers the stock adjustment screens for the main window's commands.
void registraTelasAjustes();

} // namespace nvx::stock
