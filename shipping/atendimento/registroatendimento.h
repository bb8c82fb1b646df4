#pragma once

namespace nvx::shipping::atendimento {

// Registers the serving and receipt screens and the summary that other screens open
// by name.
void registraTelas();

} // namespace nvx::shipping::atendimento
