/*
 * Checks a tax number in two steps before punctuating it: exigeDigitos first settles the length
 * and the digits, then DVs judges the number itself. Either failure raises ENvBoletoException, so
 * a returned text has passed both.
 */
#include "boleto/component/tnvvalidador.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/nvboletoutil.h"
#include "core/bib/dvs.h"
#include "platform/base/utf8.h"

namespace nvx::boleto {

namespace {

void exigeDigitos(const QString& digitos, int n, const char* mensagem)
{
    // Comparing with SoDigitos refuses punctuation and blanks even when the length is right; an
    // empty text already fails on its size.
    if (digitos.size() != n || SoDigitos(digitos) != digitos)
        throw ENvBoletoException(u8(mensagem));
}

} // namespace

QString TNvValidador::FormatarCPF(const QString& digitos)
{
    exigeDigitos(digitos, 11, "CPF deve ter 11 dígitos. (Apenas números)");
    if (!DVs::ValidaCPF(digitos))
        throw ENvBoletoException(u8("CPF inválido."));
    return digitos.mid(0, 3) + QLatin1Char('.') + digitos.mid(3, 3) + QLatin1Char('.') + digitos.mid(6, 3)
        + QLatin1Char('-') + digitos.mid(9, 2);
}

QString TNvValidador::FormatarCNPJ(const QString& digitos)
{
    exigeDigitos(digitos, 14, "CNPJ deve ter 14 dígitos. (Apenas números)");
    if (!DVs::ValidaCNPJ(digitos))
        throw ENvBoletoException(u8("CNPJ inválido."));
    return digitos.mid(0, 2) + QLatin1Char('.') + digitos.mid(2, 3) + QLatin1Char('.') + digitos.mid(5, 3)
        + QLatin1Char('/') + digitos.mid(8, 4) + QLatin1Char('-') + digitos.mid(12, 2);
}

} // namespace nvx::boleto
