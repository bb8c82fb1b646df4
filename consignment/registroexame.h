#pragma once

namespace nvx::consignment {

// Registers "TFrmCLvExa", whose event command gives its caption, the customer label,
// the summary box's text and the grouping options, and "TFrmCCsg".
void registraExame();

} // namespace nvx::consignment
