#pragma once

namespace nvx::exchange::webshop {

// Registers the site-order screens "TFrmAutSite", "TFrmAltSite", "TFrmFinSite", "TFrmPendSite" and
// "TFrmListaPedSite", and the exchange run "TFrmIntSite".
void registraTelas();

} // namespace nvx::exchange::webshop
