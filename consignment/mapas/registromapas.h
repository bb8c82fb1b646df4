#pragma once

namespace nvx::consignment {

// Registers "TfrmDesdobraMapaConsig", the split of a supplier's consignment maps.
void registraMapas();

} // namespace nvx::consignment
