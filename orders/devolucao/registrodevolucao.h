#pragma once

namespace nvx::orders {

// Registers "Alteração de Pedidos" of the supplier returns for its main-window command.
void registraTelasDevolucao();

} // namespace nvx::orders
