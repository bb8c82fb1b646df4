#pragma once

namespace nvx::correios {

// Registers the Correios label screen for its main-window command.
void registraTelas();

} // namespace nvx::correios
