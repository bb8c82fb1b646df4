#pragma once

namespace nvx::stock {

// Registers "Localização/Peso de Produto" for its main-window command.
void registraTelasLocalizacao();

} // namespace nvx::stock
