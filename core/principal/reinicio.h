#pragma once
#include <QString>
#include <functional>

namespace nvx::core {

// The restart of the program: the program's own executable started again, without
// arguments and without a shell, and the running instance ended. The new instance
// goes through start-up and login again.
void NovaInstancia();
// The information box with `texto` under "Atenção!", then a new instance.
void ReiniciaPrograma(const QString& texto);

// Tests record the restart instead of starting a program; none puts the real
// restart back.
using Reinicio = std::function<void()>;
void defineReinicio(Reinicio r);

// The end of the program asked by a screen (the event loop is told to quit); tests
// record it instead, and none puts the real end back.
void EncerraPrograma();
void defineEncerramento(Reinicio r);

} // namespace nvx::core
