#pragma once

namespace nvx::invoicing {

// Registers the posterior-invoice screens the main window's commands open by name:
// "TFrmNFPos" (posterior invoices) and "TFrmNFCgr" (event sales in batches).
void registraTelasPosterior();

} // namespace nvx::invoicing
