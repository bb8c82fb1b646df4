#pragma once
// Text, number, money and date routines the boleto rules share.
#include "platform/base/currency.h"
#include "platform/base/digitos.h"

#include <QDate>
#include <QString>

namespace nvx::boleto {

using nvx::SoDigitos;
// "0" in front up to n characters; a longer text keeps its first n characters.
QString ZerosEsquerda(const QString& texto, int n);
// The last n characters (the whole text when shorter).
QString Direita(const QString& texto, int n);
// True when the trimmed text is a whole number (optional sign, digits only).
bool LerInteiro(const QString& texto, qint64* valor);

// Rounded to two decimals by ABNT NBR 5891: a dropped part of exactly one half
// leaves an even last digit; negative amounts round by their absolute value.
Currency ArredondaABNT(Currency valor);
// The amount in cents, halves to even.
qint64 EmCentavos(Currency valor);

// Monday to Friday; no holidays are known.
bool EhDiaUtil(const QDate& data);
// The date itself when a working day, else the next working day.
QDate ProximoDiaUtil(const QDate& data);
// The n-th working day after the date.
QDate SomaDiasUteis(const QDate& data, int n);
// The working days after `de` up to and including `ate` (negative when `ate` is before).
int DiasUteisEntre(const QDate& de, const QDate& ate);

} // namespace nvx::boleto
