#pragma once
#include "core/forms/telas.h"
#include <QString>
#include <vector>

namespace nvx::core {

// The one placeholder of the screens that later work builds: a modal window that
// tells the clerk in plain words that the screen is not available yet, so that every
// command leads somewhere visible and nothing pretends to work. The screen and command
// names, and the presets the screen would receive, go to its tooltip and to the record
// below, never into the message.
void AbreTelaPendente(const QString& tela, const QString& comando);
void AbreTelaPendente(const PresetTela& preset, const QString& comando);

// What the placeholder was asked to stand for, oldest first (kept for the tests).
struct TelaPendente {
    PresetTela preset;
    QString comando;
};
std::vector<TelaPendente>& telasPendentes();

} // namespace nvx::core
