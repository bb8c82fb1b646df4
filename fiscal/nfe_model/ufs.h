#pragma once
#include <QString>

// The table of Brazilian states and their IBGE codes, in both directions.
namespace nvx::nfe {

// The abbreviation of an IBGE state code; "DF" for the national bodies 90 and
// 91; empty for any other code.
QString ObterSiglaUF(int codigo);
// The code of an abbreviation (upper case, compared exactly); 0 for "EX" and
// for anything not in the table.
int ObterCodigoUF(const QString& sigla);
// One of the 27 abbreviations or "EX".
bool SiglaUFValida(const QString& sigla);
// One of the 27 codes, 90 or 91.
bool CodigoUFValido(int codigo);
// The abbreviation of one of the 27 codes; empty for any other (90 and 91 too).
QString CodigoUFParaSigla(int codigo);

} // namespace nvx::nfe
