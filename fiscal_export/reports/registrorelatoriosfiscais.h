#pragma once

namespace nvx::fiscal_export::reports {

// Registers the fiscal reports, the GIA summary, the product-type audit and the fiscal
// lock date for the main window's commands.
void registraTelas();

} // namespace nvx::fiscal_export::reports
