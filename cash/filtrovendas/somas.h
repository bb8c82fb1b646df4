#pragma once
#include "platform/base/currency.h"

#include <type_traits>

namespace nvx::cash {

// `parte` as a share of `todo` in percent; 0 when `todo` is 0, so that a period
// without sales prints 0 and never divides by zero.
inline double Percentual(Currency parte, Currency todo)
{
    return todo.raw() == 0 ? 0.0 : parte.toDouble() / todo.toDouble() * 100;
}

// The sum of one column of a report's rows (`&Linha::vendas`), 0 without rows.
template <class Linhas, class Campo>
auto Soma(const Linhas& linhas, Campo campo)
{
    std::remove_cvref_t<decltype((*linhas.begin()).*campo)> s{};
    for (const auto& l : linhas)
        s += l.*campo;
    return s;
}

} // namespace nvx::cash
