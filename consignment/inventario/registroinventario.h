#pragma once

namespace nvx::consignment {

// Registers "TFrmInvcli".
void registraInventarioCliente();

} // namespace nvx::consignment
