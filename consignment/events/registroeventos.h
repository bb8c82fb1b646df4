#pragma once

namespace nvx::consignment {

// Registers "TFrmImpVdCg", opened by the events menu's import commands with the
// process label ("LblProcesso" "Caption") that chooses the reader.
void registraEventos();

} // namespace nvx::consignment
