#pragma once
#include <QString>

namespace nvx::core {

// The one placeholder of the screens that later work builds: a modal window that
// names the screen and the command that asked for it, so that every command leads
// somewhere visible and nothing pretends to work.
void AbreTelaPendente(const QString& tela, const QString& comando);

} // namespace nvx::core
