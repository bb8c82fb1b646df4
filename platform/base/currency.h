#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>

namespace nvx {

// Exact money: a 64-bit count of ten-thousandths, so that sums never drift.
class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.raw_ = raw; return c; }
    // Rounded to the nearest ten-thousandth, halves away from zero.
    static Currency fromDouble(double value);
    static constexpr Currency fromUnits(qint64 units) { return fromRaw(units * Scale); }
    // Parses "1234.5", "1234,50" or "1.234,56" (Brazilian grouping); false on anything else.
    static bool parse(const QString& text, Currency* out);

    constexpr qint64 raw() const { return raw_; }
    double toDouble() const { return double(raw_) / Scale; }
    // Plain text with a "." separator and as many decimals as needed (at most 4).
    QString toString() const;

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    // Multiplication by a quantity or a rate, rounded back to ten-thousandths.
    Currency operator*(double factor) const { return fromDouble(toDouble() * factor); }
    Currency operator*(qint64 quantity) const { return fromRaw(raw_ * quantity); }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    qint64 raw_ = 0;
};

// True for an amount above zero.
constexpr bool positivo(Currency v)
{
    return v.raw() > 0;
}

// An amount as a money column keeps it: rounded to the nearest ten-thousandth
// (halves away from zero), the same double for the same four-decimal amount, so
// that equal amounts stored on either engine compare equal.
inline double roundMoney(double value)
{
    return Currency::fromDouble(value).toDouble();
}

} // namespace nvx
