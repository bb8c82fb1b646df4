#pragma once

namespace nvx::exchange::webshop {

// Registers the site-order screen "TFrmAutSite".
void registraTelas();

} // namespace nvx::exchange::webshop
