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

} // namespace nvx::consignment
