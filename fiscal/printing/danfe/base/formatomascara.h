#pragma once
#include <QString>

// Numbers of the printed fiscal documents, always with the decimal "," and the
// thousands "." whatever the workstation's language.
namespace nvx::danfe {

// The value by a float mask: "," anywhere among the integer marks groups the
// thousands, "0" is a digit always printed, "#" one printed only when not a
// trailing zero; an empty mask is ",0.00". Halves round away from zero.
QString FormatarComMascara(double valor, const QString& mascara);
// The mask of n decimals: "0" below 1, else ",0." and n zeros.
QString MascaraDecimais(int casas);
// 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99, other texts unchanged.
QString FormatarCNPJCPF(const QString& documento);

} // namespace nvx::danfe
