/*
 * Converts between Qt dates and a count of days since 1899-12-30 whose fraction is the time of
 * day. The other factories end in fromDate, and both readers go through decompor, so the sign rule
 * for days before 1899-12-30 must stay the same in those two.
 */
#include "fiscal/nfe_model/tdatetime.h"

#include <cmath>

namespace nvx::nfe {

namespace {

constexpr qint64 MsPorDia = 86400000;

qint64 juliana1899()
{
    return QDate(1899, 12, 30).toJulianDay();
}

// Whole days and milliseconds of the day; the fraction of a negative value
// counts forward from its day, as the integer part is the day.
void decompor(double v, qint64& dias, qint64& ms)
{
    dias = qint64(std::trunc(v));
    // Rounds because a fraction such as 14:07:09 has no exact double; cutting it off could lose a
    // millisecond.
    ms = std::llround(std::fabs(v - double(dias)) * MsPorDia);
    // Rounding can reach a full day, which QTime cannot hold: 2.9999999999 becomes day 3 at 00:00.
    if (ms >= MsPorDia) {
        ms -= MsPorDia;
        dias += v < 0 ? -1 : 1;
    }
}

} // namespace

TDateTime TDateTime::fromDate(const QDate& d, const QTime& t)
{
    if (!d.isValid())
        return TDateTime();
    const qint64 dias = d.toJulianDay() - juliana1899();
    const double frac = t.isValid() ? double(t.msecsSinceStartOfDay()) / MsPorDia : 0.0;
    // Before day 0 the fraction is subtracted: day -1 at 06:00 is -1.25, which decompor reads back
    // as day -1 and 0.25.
    return TDateTime(dias < 0 ? double(dias) - frac : double(dias) + frac);
}

TDateTime TDateTime::fromDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return TDateTime();
    const QDateTime local = dt.toLocalTime();
    return fromDate(local.date(), local.time());
}

TDateTime TDateTime::fromParts(int ano, int mes, int dia, int hora, int minuto, int segundo, int ms)
{
    // An impossible date such as 30 February gives the unset value, but an impossible time with a
    // good date gives midnight.
    return fromDate(QDate(ano, mes, dia), QTime(hora, minuto, segundo, ms));
}

QDate TDateTime::date() const
{
    qint64 dias, ms;
    decompor(valor_, dias, ms);
    return QDate::fromJulianDay(juliana1899() + dias);
}

QTime TDateTime::time() const
{
    qint64 dias, ms;
    decompor(valor_, dias, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime TDateTime::toDateTime() const
{
    return QDateTime(date(), time());
}

} // namespace nvx::nfe
