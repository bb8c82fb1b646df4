/*
 * Turns numbers and dates into display text: QString::number writes a dot whatever the machine's
 * language, and the separators of the one shared settings object then take its place.
 */
#include "platform/base/formats.h"
#include <QRegularExpression>

namespace nvx {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

QString formatNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return s;
}

QString formatMoney(double value, int decimals)
{
    // Formatted without the sign, so that the grouping below counts digits alone.
    QString s = QString::number(value < 0 ? -value : value, 'f', decimals);
    const int dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // Goes from the right, so that an insertion does not shift the places still to come: "1234567"
    // is split at 4, then at 1, giving "1.234.567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, formatSettings().thousandSeparator);
    QString out = whole;
    if (!frac.isEmpty())
        out += formatSettings().decimalSeparator + frac;
    // A value that rounds to zero is shown without a sign.
    if (value < 0 && QString::number(-value, 'f', decimals).contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatShortDate(const QDate& date)
{
    return date.isValid() ? date.toString(formatSettings().shortDateFormat) : QString();
}

} // namespace nvx
