/*
 * Writes numbers by a mask in the Brazilian style using integer arithmetic, so the output does not
 * depend on the locale. The value is scaled to a whole number of its last decimal place, split
 * into integer and fraction, and each half is then padded, grouped or trimmed as the mask asks.
 */
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "platform/base/digitos.h"

#include <cmath>

namespace nvx::danfe {

QString FormatarComMascara(double valor, const QString& mascara)
{
    const QString m = mascara.trimmed().isEmpty() ? QStringLiteral(",0.00") : mascara.trimmed();
    const int ponto = m.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? m : m.left(ponto);
    const QString decimal = ponto < 0 ? QString() : m.mid(ponto + 1);
    const bool agrupa = inteira.contains(QLatin1Char(','));
    const int minimoInteiro = int(inteira.count(QLatin1Char('0')));
    const int obrigatorias = int(decimal.count(QLatin1Char('0')));
    // The mask ",0.00##" has 2 mandatory places out of 4.
    const int casas = obrigatorias + int(decimal.count(QLatin1Char('#')));

    // A tiny nudge keeps 2,675 (stored as 2,67499...) from rounding down.
    const double escala = std::pow(10.0, casas);
    const double absoluto = std::fabs(valor);
    // Rounding the magnitude as one number lets a carry reach the integer part: 9.996 with two
    // places gives 1000, hence "10,00". With the nudge 1.005, which scales to 100.49999999999999,
    // gives 101.
    const auto escalado = static_cast<long long>(std::floor(absoluto * escala + 0.5 + 1e-9));
    const auto potencia = static_cast<long long>(escala);
    const long long inteiros = escalado / potencia;
    const long long fracao = escalado % potencia;

    QString digitos = inteiros == 0 ? QString() : QString::number(inteiros);
    if (digitos.size() < minimoInteiro)
        digitos = digitos.rightJustified(minimoInteiro, QLatin1Char('0'));
    if (agrupa)
        for (int i = int(digitos.size()) - 3; i > 0; i -= 3)
            digitos.insert(i, QLatin1Char('.'));
    QString texto = digitos;
    if (casas > 0) {
        // Padding restores the leading zeros, so a fraction of 5 in two places prints as "05".
        QString parte = QString::number(fracao).rightJustified(casas, QLatin1Char('0'));
        // Under ",0.00##", 1.5 gives "5000", trimmed to "50".
        while (parte.size() > obrigatorias && parte.endsWith(QLatin1Char('0')))
            parte.chop(1);
        if (!parte.isEmpty())
            texto += QLatin1Char(',') + parte;
    }
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    // A value rounded to zero takes no sign: -0.001 with two places prints "0,00".
    if (valor < 0 && escalado != 0)
        texto.prepend(QLatin1Char('-'));
    return texto;
}

QString MascaraDecimais(int casas)
{
    return casas < 1 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(casas, QLatin1Char('0'));
}

QString FormatarCNPJCPF(const QString& documento)
{
    return FormataCNPJCPF(documento);
}

} // namespace nvx::danfe
