#pragma once
#include <QChar>
#include <QDate>
#include <QString>

namespace nvx {

// The program-wide display formats. Start-up fixes them to the Brazilian ones
// (short date "dd/mm/yy", decimal ",", thousands "."); nothing reads the process
// locale, so results never depend on the machine's language settings.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yy");
};

FormatSettings& formatSettings();

// A number with the program's decimal separator and the given decimals, no grouping.
QString formatNumber(double value, int decimals);
// A number with thousands grouping and the given decimals ("1.234,50").
QString formatMoney(double value, int decimals = 2);
QString formatShortDate(const QDate& date);

} // namespace nvx
