#pragma once
#include "platform/base/currency.h"

namespace nvx::cash {

// `parte` as a share of `todo` in percent; 0 when `todo` is 0, so that a period
// without sales prints 0 and never divides by zero.
inline double Percentual(Currency parte, Currency todo)
{
    return todo.raw() == 0 ? 0.0 : parte.toDouble() / todo.toDouble() * 100;
}

} // namespace nvx::cash
