#pragma once
#include <QString>

// Look-ups in the IBGE municipality register: the file "NvIBGE.txt" (lines
// code;name;UF, UTF-8) of the given folder, read once per file and kept for
// the whole run. A missing file gives empty names and code 0.
namespace nvx::nfe {

// The name of the first municipality with the code; empty when none. An empty
// folder means the program folder.
QString NomeMunicipioPorCodigo(int codigo, const QString& pasta = QString());
// The code of the first municipality with the name (letter case ignored) in
// the state; 0 when none.
int CodigoMunicipioPorNome(const QString& nome, const QString& uf, const QString& pasta = QString());

} // namespace nvx::nfe
