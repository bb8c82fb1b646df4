#pragma once
#include <QString>

namespace nvx::core {

// The logged-in user's rights as the screens read them, and the support user.

// The support user's name (setting Suporte/Usuario, "SUPORTE" when unset), upper case.
QString UsuarioSuporte();
bool EhUsuarioSuporte(const QString& nome);
// A right column of the logged-in user's row of DM->US; false without one.
bool UsuarioTemDireito(const QString& coluna);
// The support right that opens the maintenance-only controls (the recalculation's
// list file and movement limit, the stock-take and inventory screens' own): the support
// user, or a user holding the support routines' right SQL_.
bool TemDireitoSuporte();
// The same, telling the user "Usuário sem permissão para esta rotina." when not.
bool ExigeDireito(const QString& coluna);

} // namespace nvx::core
