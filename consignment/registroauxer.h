#pragma once

namespace nvx::consignment {

// Registers "TFrmAuxER", the pending-items dialog the order screen opens with its
// presets: the list ("DtsAux"), the kind ("vER"), caption, hints and the extra
// components' visibility, and, for the copy of an earlier return, not shown
// ("Visible" false) with each product's code and quantity typed and its include run.
void registraAuxER();

} // namespace nvx::consignment
