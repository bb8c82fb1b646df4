#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace nvx::nfe {

// A date and time of the fiscal documents: days since 1899-12-30 with the time
// of day as the fraction, 0 meaning "not set"; converts exactly to and from
// local QDateTime (to the millisecond).
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double dias) : valor_(dias) {}
    static TDateTime fromDateTime(const QDateTime& dt);
    static TDateTime fromDate(const QDate& d, const QTime& t = QTime(0, 0));
    static TDateTime fromParts(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0, int ms = 0);

    constexpr double value() const { return valor_; }
    constexpr bool isZero() const { return valor_ == 0.0; }
    // The calendar day (1899-12-30 for the zero value) and the time of day.
    QDate date() const;
    QTime time() const;
    // Local date and time.
    QDateTime toDateTime() const;

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double valor_ = 0.0;
};

} // namespace nvx::nfe
