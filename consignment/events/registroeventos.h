#pragma once

namespace nvx::consignment {

// Registers "TFrmImpVdCg", opened by the events menu's import commands with the
// process label ("LblProcesso" "Caption") that chooses the reader, and the event hub
// "TFrmVdCgr" with the process label of its command, and the event stock export
// "TFrmExpCgr" and the resets "TFrmZeraCgr" (support users only).
void registraEventos();

} // namespace nvx::consignment
