#pragma once

namespace nvx::core {

// After a login: copies this workstation's parameter row (TDM.CFG, opened by the
// login on the workstation key and the working branch) into the main window's
// fields, or creates or completes the row and asks for the workstation settings.
void checaParametrosMaquina();

} // namespace nvx::core
