#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace nvx::consignment {

// The institutional registry ("Cadastro de Escolas") in selection mode; the code
// chosen goes to `destino`.
void escolheEscola(QLineEdit* destino, QWidget* pai);

// The name of the institution of a code of six characters or more; empty for a
// shorter or unregistered code.
QString nomeEscola(const QString& codigo);

// The supplier registry in selection mode, for a publisher; the code chosen goes to
// `destino`. `remetente` names the command for the registry's placeholder.
void escolheEditora(QLineEdit* destino, QWidget* pai, const char* remetente);

// The name of the supplier of a code of exactly six characters; `semNome` for any
// other code.
QString nomeEditora(const QString& codigo, const QString& semNome);

} // namespace nvx::consignment
