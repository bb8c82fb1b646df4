#pragma once
#include <QString>

// Shared routine unit Bib, theme "numbers": money rounding and the tests of what a
// typed text holds. Nothing here reads the machine's locale: decimal texts use the
// program's decimal separator (formatSettings()).
namespace Bib {

// The value plus 0.0001, rounded to the power of ten `casas` (-2 keeps cents) with
// halves going to the even neighbour: Arredonda(-2, 2.345) = 2.35,
// Arredonda(-2, -2.345) = -2.34 (the 0.0001 always pushes upwards).
double Arredonda(int casas, double valor);

// True when the text converts to a 32-bit integer: optional leading blanks, an
// optional sign and decimal digits, nothing after them. The two are one routine.
bool EhInteiro(const QString& texto);
bool NumeroValido(const QString& texto);

// True when the text can be a book code of ISBN or EAN shape: at least 10
// characters after trimming, the first 9 of a 10-character code (or the whole of a
// longer one) converting to a number and neither of its first two characters blank.
bool EhCodigoISBN(const QString& texto);

// "Data" when the text converts to a date in the program's date format, else
// "Inteiro" for a 32-bit integer, else "Duplo" for a floating-point number, else
// "Texto".
QString TipoValor(const QString& texto);

// The conversions the checks above use. ConverteInteiro throws
// std::invalid_argument ("'x' não é um número inteiro válido") where
// TentaConverteInteiro answers false. TentaConverteFloat accepts surrounding
// blanks, a sign, the program's decimal separator and an exponent ("1,5E3").
bool TentaConverteInteiro(const QString& texto, int* valor = nullptr);
int ConverteInteiro(const QString& texto);
bool TentaConverteFloat(const QString& texto, double* valor = nullptr);

} // namespace Bib
