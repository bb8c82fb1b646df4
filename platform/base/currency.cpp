/*
 * Converts money between text, doubles and the raw count of ten-thousandths. Parsing builds the
 * count from the digits with integers alone, so no double comes between, and writing splits the
 * count back into whole and fraction.
 */
#include "platform/base/currency.h"
#include <cmath>

namespace nvx {

Currency Currency::fromDouble(double value)
{
    return fromRaw(qint64(std::llround(value * double(Scale))));
}

bool Currency::parse(const QString& text, Currency* out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A comma decides the notation. Without one a dot is the decimal separator, so "1.234" gives
    // raw 12340.
    const int comma = t.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        // Brazilian form: dots group thousands, the comma is the decimal separator.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    // A second separator ends up in frac and fails here: "1,2,3" has become "1.2.3", with frac
    // "2.3".
    for (QChar c : QString(whole + frac))
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    if (frac.size() > 4) {
        // Round the fifth decimal and beyond, halves away from zero.
        const bool up = frac.at(4) >= QLatin1Char('5');
        frac.truncate(4);
        // The carry may reach the whole part: "1,99995" gives 10000 + 9999 + 1 = 20000. The sign
        // comes after, so halves go away from zero.
        qint64 raw = whole.toLongLong() * Scale + frac.toLongLong() + (up ? 1 : 0);
        *out = fromRaw(negative ? -raw : raw);
        return true;
    }
    while (frac.size() < 4)
        frac.append(QLatin1Char('0'));
    const qint64 raw = whole.toLongLong() * Scale + frac.toLongLong();
    *out = fromRaw(negative ? -raw : raw);
    return true;
}

QString Currency::toString() const
{
    const qint64 a = raw_ < 0 ? -raw_ : raw_;
    QString s = QString::number(a / Scale);
    qint64 frac = a % Scale;
    if (frac != 0) {
        // The zeros in front count: raw 10500 leaves 500, padded to "0500" and trimmed to "05",
        // for "1.05".
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return raw_ < 0 ? QLatin1Char('-') + s : s;
}

} // namespace nvx
