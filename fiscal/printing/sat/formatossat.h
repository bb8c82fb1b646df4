#pragma once
// The value forms of the SAT receipts, the same on every workstation whatever
// its language: numbers after a mask, the moment of issue, the access key and
// the masked registrations.
#include "platform/base/currency.h"

#include <QString>

namespace nvx::nfe {
class TDateTime;
}

namespace nvx::sat {

// The value after a mask in which "," asks for thousands grouping, "0" is a
// digit always printed and any other character is copied where it stands
// ("-,0.00" gives "-1.234,50" for 1234.5; "000,000,000" gives "900.000.102").
// The decimal separator is "," and the thousands one "."; an empty mask is
// ",0.00". The sign of a negative value goes before the mask's own characters.
QString FormatarMascaraSAT(double valor, const QString& mascara = QStringLiteral(",0.00"));
// An amount after a mask, ",0.00" when none is given.
QString DinheiroSAT(const Currency& valor, const QString& mascara = QStringLiteral(",0.00"));
// "DD/MM/YYYY - hh:nn:ss".
QString DataHoraSAT(const nfe::TDateTime& dataHora);
// The issuer's CNPJ, its digits padded on the left with zeros to 14.
QString MascaraCNPJSAT(const QString& cnpj);
// A consumer's document: as CNPJ when it has 14 digits, otherwise as CPF.
QString MascaraDocumentoSAT(const QString& documento);
// Five digits, a hyphen and three digits.
QString MascaraCEPSAT(int cep);
// The number with leading zeros to `digitos` digits ("007", "000123").
QString ZerosSAT(int numero, int digitos);

} // namespace nvx::sat
