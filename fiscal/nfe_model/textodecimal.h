#pragma once
#include "platform/base/currency.h"

#include <QString>

// Decimal texts of the fiscal XML, independent of the process locale: a
// number rounded to a number of decimals, halves away from zero, with "." as
// the separator and no grouping.
namespace nvx::nfe {

// A Currency exactly, from its ten-thousandths.
QString TextoDecimal(Currency valor, int casas);
// A double from its shortest exact text (1.005 is read as 1.005, not as the
// binary value just below it).
QString TextoDecimal(double valor, int casas);
// The same two, written into `saida` (whose buffer a writer reuses field after field).
void TextoDecimalEm(QString& saida, Currency valor, int casas);
void TextoDecimalEm(QString& saida, double valor, int casas);
// The shortest text that reads back as the same double ("0.1", "1234.5", "-2").
QString TextoDouble(double valor);
// "1234.5" or "1234,5" as a double; false for anything else.
bool LerDouble(const QString& texto, double* valor);

} // namespace nvx::nfe
