#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Shared routine unit Bib, theme "dates": month names for export files, working
// days (skipping the holidays of the data module's open Feriados query), month
// arithmetic and instalment due dates.
namespace Bib {

// The server's date and time: the run's server clock, or the server asked through
// the data module's connection while the run has none (the workstation's when the
// server cannot tell).
QDateTime DataHoraServidor();

// The long Brazilian name of the date's weekday ("quinta-feira"); empty for an
// invalid date.
QString DiaDaSemana(const QDate& data);

// English name of the date's month, "January" ... "December".
QString MesIngles(const QDate& data);

// The date itself, or the first following date that is neither a Saturday, a
// Sunday nor a holiday of FERIADOS. Holidays are looked up in DM->Feriados as it
// stands, so a holiday just posted there counts at once.
QDate ProximoDiaUtil(const QDate& data);

// The date of day, month and year, months 13 to 24 counting as months 1 to 12 of
// the next year and the day lowered until the date exists (31/02 -> 29/02 or
// 28/02). An invalid date for a month outside 1 to 24 or a day below 1.
QDate MontaData(int dia, int mes, int ano);

// The due date of instalment `parcela` of payment condition `codigo` from the base
// date. Character 2 of the code closes the period: "S" the first Sunday on or
// after the base, "Q" the 15th or the month's last day (by the base's day), "M"
// the month's last day, anything else the base itself. The days of instalment n
// are the integer in positions 3n to 3n+2. Due dates of every payment form but
// "BR" (boleto) move to the next working day. A day group that is not an integer
// throws std::invalid_argument.
QDate CalculaVencimento(const QString& codigo, const QString& formaPagamento, int parcela, const QDate& base);

// A date typed in the program's date format (formatSettings().shortDateFormat):
// day, month and year in the format's order and with its separator; a year of 1
// or 2 digits falls between 50 years before and 49 years after the current one, a
// longer year is taken as written, and a text without the year takes the current
// one. Surrounding blanks are allowed.
bool TentaConverteData(const QString& texto, QDate* data = nullptr);

// A date typed into a "99/99/99" mask (day, month, two-digit year): false until
// all six digits are there, so a date whose year is still missing is no date yet.
bool DataDigitadaCompleta(const QString& texto, QDate* data);

} // namespace Bib
