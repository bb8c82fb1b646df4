#pragma once
// The field formatter of the remittance records and the modulo-10/11 check digits.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace nvx::cobranca {

// The text upper-cased, trimmed, folded to the remittance character set (accents
// removed, anything else a blank) and cut or filled to exactly `largura`
// characters; left aligned keeps the start, right aligned the end. A fill that is
// not a digit or an ASCII letter becomes a blank. The result is plain ASCII.
QString FormatarCampo(const QString& texto, int largura, bool alinhadoEsquerda, QChar preenchimento);

// The text as FormatarCampo folds it (upper-cased, trimmed, accents removed,
// anything else a blank), at its own length.
QByteArray DobrarTexto(const QString& texto);

// Modulo-10 digit, weights 2, 1, 2, ... from the last digit, the digits of the
// products added. Throws std::invalid_argument for a non-digit.
QString CalcularModulo10(const QString& digitos);

// Modulo-11 with weights 2 up to `base` cycling from the last digit: the
// remainder (0 to 10) when it is wanted, otherwise 11 minus it and "0" for
// remainders 0 and 1. Throws std::invalid_argument for a non-digit.
QString CalcularModulo11(const QString& digitos, int base, bool restoDesejado);

} // namespace nvx::cobranca
