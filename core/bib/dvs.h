#pragma once
#include <QChar>
#include <QString>

// Unit DVs: check digits of Brazilian documents and book codes.
// Every routine is a pure function of its text argument.
//
// Texts are read by position (1 = leftmost). A character's digit value is its
// code minus the code of '0'. The weighted-sum routines (DigitoModulo11,
// DigitoModulo11Crescente, DigitoPesos21 and so DigitosCNPJ, DigitosCPF,
// ValidaCNPJ, ValidaCPF) never fail and always answer '0'..'9', whatever the
// characters. DigitoEAN, ValidaEAN, ValidaISBN and DigitoISBN10 read their
// digits through the text-to-integer conversion: a non-digit or missing
// character at a read position throws std::invalid_argument
// ("'x' não é um número inteiro válido").
namespace DVs {

// The digit value of a character: its code minus the code of '0'.
int DigitoValor(QChar c);
// The digit character of a value 0 to 9: the code of '0' plus the value.
QChar ValorDigito(int valor);

// Modulo-11 digit, weights 2..9 repeating from the right; '0' when the
// remainder is 0 or 1. Empty text gives '0'. (CNPJ, NF-e access key, bank fields.)
QChar DigitoModulo11(const QString& numero);
// Modulo-11 digit, weights 2, 3, 4, ... growing from the right without wrapping.
QChar DigitoModulo11Crescente(const QString& numero);
// Modulo-10 digit, weights 2, 1, 2, 1, ... from the right, each product reduced
// to the sum of its decimal digits; '0' when the total is a multiple of 10.
QChar DigitoPesos21(const QString& numero);

// The two CNPJ check digits of the first 12 digits ("112223330001" -> "81").
QString DigitosCNPJ(const QString& base);
// The two CPF check digits of the first 9 digits ("123456789" -> "09").
QString DigitosCPF(const QString& base);
// Positions 13-14 equal DigitosCNPJ of positions 1-12. Compares texts only:
// no length or digit check, all-equal digits pass.
bool ValidaCNPJ(const QString& cnpj);
// Positions 10-11 equal DigitosCPF of positions 1-9. Compares texts only.
bool ValidaCPF(const QString& cpf);

// GS1 check digit (one-character text) of a GTIN of 12, 13 or 14 characters
// whose last position is the check-digit place; that position is never read.
// Throws std::invalid_argument for a non-digit at a read position and for a
// text shorter than 12 characters (a missing position). A text longer than 14
// is summed as the rule reads it (positions 1-12, 3·odd + even), not rejected.
QString DigitoEAN(const QString& codigo);
// The last character equals DigitoEAN of the code (throws as DigitoEAN does).
bool ValidaEAN(const QString& codigo);

// ISBN-10 check character of positions 1-9 (weights 10 down to 2, modulo 11):
// "X" for remainder 1, "0" for remainder 0, otherwise 11 - remainder.
// Throws std::invalid_argument for a non-digit or missing position 1-9.
QString DigitoISBN10(const QString& isbn);
// The one-character text at position 10 equals DigitoISBN10 of positions 1-9
// (only an upper-case "X" matches). Throws as DigitoISBN10 does.
bool ValidaISBN(const QString& isbn);

} // namespace DVs
