#pragma once
#include <QString>

namespace nvx::nfe {

// The file named by the installation setting `chave`: an absolute path as given,
// a relative one inside the program folder; empty when the setting is unset.
QString ArquivoDaInstalacao(const QString& chave);

} // namespace nvx::nfe
