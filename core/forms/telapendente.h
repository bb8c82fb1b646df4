#pragma once
#include "core/forms/telas.h"
#include <QString>
#include <vector>

namespace nvx::core {

// The one placeholder of the screens that later work builds: a modal window that
// names the screen, the command that asked for it and the presets the screen would
// receive, so that every command leads somewhere visible and nothing pretends to work.
void AbreTelaPendente(const QString& tela, const QString& comando);
void AbreTelaPendente(const PresetTela& preset, const QString& comando);

// What the placeholder was asked to stand for, oldest first (kept for the tests).
struct TelaPendente {
    PresetTela preset;
    QString comando;
};
std::vector<TelaPendente>& telasPendentes();

} // namespace nvx::core
