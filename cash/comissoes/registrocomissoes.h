#pragma once

namespace nvx::cash::comissoes {

// The commission screens the command table opens by name.
void registraTelas();

} // namespace nvx::cash::comissoes
