#pragma once

namespace nvx::cash {

// Registers the screens of the sales, customer and catalogue analyses for their
// main-window commands.
void registraTelasAnalises();

} // namespace nvx::cash
