#pragma once

namespace nvx::exchange::webshop {

// Registers the site-order screen "TFrmAutSite" and the exchange run "TFrmIntSite".
void registraTelas();

} // namespace nvx::exchange::webshop
