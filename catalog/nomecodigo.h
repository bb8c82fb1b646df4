#pragma once
#include <QString>

namespace nvx::catalog {

// The NOME of the row of the code registry `tabela` (espec, status, tipo_produto,
// secao: one of the program's own table names, never typed text) whose CODIGO is
// `codigo`, as the registries show beside a typed code; empty for a blank code or an
// unknown one.
QString NomeDoCodigo(const char* tabela, const QString& codigo);

} // namespace nvx::catalog
