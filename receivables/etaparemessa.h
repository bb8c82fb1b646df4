#pragma once
// What the remittance screens share around their steps: the message of a step that
// failed, and the question before leaving a file not saved.
#include <QString>
#include <functional>

namespace nvx::receivables {

// Runs `passo`; the message of the layout refusal or error that stopped it, empty
// when it worked.
QString FalhaDaEtapa(const std::function<void()>& passo);

// "O arquivo gerado não foi gravado.\rSair sem gravar?"; true for Yes.
bool SaiSemGravar();

} // namespace nvx::receivables
