#pragma once

namespace nvx::stock {

// Registers "Posição de Estoque" for its main-window command: shown, or its negative
// stock listing run without showing it.
void registraTelasPosicao();

} // namespace nvx::stock
