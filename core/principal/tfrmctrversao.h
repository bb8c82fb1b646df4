#pragma once
#include <QString>

namespace nvx::core {

// The version-control form: synchronisation with the update server and the support
// packages of the server folder. Nothing is downloaded yet: each operation answers
// as when the server folder already holds what it needs.
class TFrmCtrVersao {
public:
    bool atualizaDlls();
    bool atualizaSchemasReport(bool automatico);
    bool atualizaBoletos();
};

// The version synchronisation offer; false means the program must end.
bool AtualizaVersao(const QString& tipo);
// Self-update of the executable from the server folder; false means the program must end.
bool AtualizaExecutavel();

} // namespace nvx::core
