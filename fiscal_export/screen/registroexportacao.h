#pragma once

namespace nvx::fiscal_export {

// Registers the screens of the fiscal and accounting exports for the main window's
// commands.
void registraTelas();

} // namespace nvx::fiscal_export
