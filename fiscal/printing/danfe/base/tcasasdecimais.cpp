/*
 * Formats quantities and unit prices either by a configured mask or by a number of decimals, which
 * the setters silently clamp to their range.
 */
#include "fiscal/printing/danfe/base/tcasasdecimais.h"

#include "fiscal/printing/danfe/base/formatomascara.h"

#include <algorithm>
#include <cmath>

namespace nvx::danfe {

void TCasasDecimais::SetqCom(int valor)
{
    qCom_ = std::clamp(valor, 0, 4);
}

void TCasasDecimais::SetvUnCom(int valor)
{
    vUnCom_ = std::clamp(valor, 0, 10);
}

QString TCasasDecimais::FormatarQuantidade(double valor, bool forcarDecimais) const
{
    // Whole quantities skip the mask and the thousands point: with two decimals, 1500 prints
    // "1500" but 1500.5 prints "1.500,50".
    if (!forcarDecimais && valor == std::trunc(valor))
        return QString::number(static_cast<long long>(valor));
    return FormatarComMascara(valor, Formato == tdetMascara ? MaskqCom : MascaraDecimais(qCom_));
}

QString TCasasDecimais::FormatarValorUnitario(double valor) const
{
    return FormatarComMascara(valor, Formato == tdetMascara ? MaskvUnCom : MascaraDecimais(vUnCom_));
}

} // namespace nvx::danfe
