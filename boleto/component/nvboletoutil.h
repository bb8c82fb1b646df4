#pragma once
// Text, number, money and date routines the boleto rules share.
#include "platform/base/currency.h"
#include "platform/base/digitos.h"

#include <QDate>
#include <QString>

namespace nvx::boleto {

using nvx::SoDigitos;

// The beneficiary and title fields the bank rules zero-fill, named in their refusals.
enum class TNvCampo { Agencia, Conta, Convenio, CodigoCedente, Modalidade, Carteira, Parcela };
// The field's name as the user knows it ("Agência", "Código do cedente", ...).
QString NomeCampo(TNvCampo campo);

// "0" in front up to n characters. A longer text loses only the zeros in front of
// its last n characters; anything else there raises "<campo> deve ter no máximo n
// dígitos (informado: texto)", so a typed value is never cut.
QString ZerosEsquerda(const QString& texto, int n, TNvCampo campo);
// The nosso número zero-filled to n the same way; more significant digits raise
// "Tamanho Máximo do Nosso Número é: n".
QString NossoNumeroComZeros(const QString& nossoNumero, int n);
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
