#pragma once

namespace nvx::exchange {

// The two daily export screens, for their main-window commands, and the same
// screens as the start-up's daily exports, shown as its progress window.
void registraArquivosDiarios();

} // namespace nvx::exchange
