#include "fiscal/printing/sat/emissao.h"

#include <cmath>

namespace nvx::cfe {

namespace {
// The whole-day part of a date value; the day of a negative value (before
// 1899-12-30) still counts towards zero, as the time fraction is kept apart.
double diaDe(double valor)
{
    return std::trunc(valor);
}
} // namespace

TDateTime TEmissao::dEmi() const
{
    return TDateTime(diaDe(dhEmi.value()));
}

TDateTime TEmissao::hEmi() const
{
    return TDateTime(std::fabs(dhEmi.value() - diaDe(dhEmi.value())));
}

void TEmissao::setdEmi(TDateTime dia)
{
    dhEmi = TDateTime(diaDe(dia.value()) + hEmi().value());
}

void TEmissao::sethEmi(TDateTime hora)
{
    const double h = hora.value();
    dhEmi = TDateTime(diaDe(dhEmi.value()) + std::fabs(h - diaDe(h)));
}

} // namespace nvx::cfe
