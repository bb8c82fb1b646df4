#pragma once
// Registers the remittance writers of the six banks; the program calls it once at start.

namespace nvx::cobranca {

void RegistrarBancosRemessa();

} // namespace nvx::cobranca
