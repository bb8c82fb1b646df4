/*
 * Rounds amounts to a power of ten and decides what kind of value a typed text holds. The text
 * tests rest on two parsers, TentaConverteInteiro and TentaConverteFloat, which walk the text from
 * left to right, refuse it when something is out of place, and write through the optional pointer
 * only on success. The yes/no tests ask them just for the answer, while ConverteInteiro turns a
 * refusal into an exception. The decimal separator is read from formatSettings() on each call.
 */
#include "core/bib/bib_numeros.h"

#include "core/bib/bib_datas.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Bib {

namespace {

long double potenciaDeDez(int expoente)
{
    long double p = 1.0L;
    for (int i = 0; i < expoente; ++i)
        p *= 10.0L;
    return p;
}

} // namespace

double Arredonda(int casas, double valor)
{
    // In extended precision; the factor is always a whole power of ten, applied as
    // a product or a quotient. nearbyintl rounds in the default mode of the run,
    // to nearest with halves to the even neighbour.
    const long double x = static_cast<long double>(valor) + 0.0001L;
    long double r;
    // The sign of casas picks the direction: -2 multiplies by 100, so 2.345 becomes 234.51, then
    // 235, then 2.35; 2 divides by 100, so 1250 becomes 12.500001, then 13, then 1300.
    if (casas <= 0) {
        const long double fator = potenciaDeDez(-casas);
        r = std::nearbyintl(x * fator) / fator;
    } else {
        const long double fator = potenciaDeDez(casas);
        r = std::nearbyintl(x / fator) * fator;
    }
    return static_cast<double>(r);
}

bool TentaConverteInteiro(const QString& texto, int* valor)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < n && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const QChar c = texto.at(i);
        if (!nvx::EhDigito(c))
            return false;
        v = v * 10 + (c.unicode() - u'0');
        // One past the largest int is let through here because the sign is not applied yet:
        // "-2147483648" is valid, while "2147483648" is refused by the check after the negation.
        // Testing at each digit also keeps v from overflowing on long texts.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negativo)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return false;
    if (valor)
        *valor = int(v);
    return true;
}

int ConverteInteiro(const QString& texto)
{
    int v = 0;
    if (!TentaConverteInteiro(texto, &v))
        throw std::invalid_argument("'" + texto.toStdString() + "' não é um número inteiro válido");
    return v;
}

bool TentaConverteFloat(const QString& texto, double* valor)
{
    const QString s = texto.trimmed();
    const QChar separador = nvx::formatSettings().decimalSeparator;
    // Rewritten into the C form that QString::toDouble reads, once its shape is checked.
    QString c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        c += s.at(i++);
    // Counts digits on both sides of the separator, so ",5" and "5," pass with a comma separator
    // but a lone "," does not.
    int digitos = 0;
    for (; i < n && nvx::EhDigito(s.at(i)); ++i, ++digitos)
        c += s.at(i);
    if (i < n && s.at(i) == separador) {
        c += QLatin1Char('.');
        for (++i; i < n && nvx::EhDigito(s.at(i)); ++i, ++digitos)
            c += s.at(i);
    }
    if (digitos == 0)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e'))) {
        c += QLatin1Char('e');
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            c += s.at(i++);
        int expoente = 0;
        for (; i < n && nvx::EhDigito(s.at(i)); ++i, ++expoente)
            c += s.at(i);
        if (expoente == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (valor)
        *valor = v;
    return true;
}

bool EhInteiro(const QString& texto)
{
    return TentaConverteInteiro(texto);
}

bool NumeroValido(const QString& texto)
{
    return EhInteiro(texto);
}

bool EhCodigoISBN(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.size() < 10)
        return false;
    // The last character of an ISBN-10 is a check character that may be "X", so it is left out of
    // the numeric test.
    if (s.size() == 10)
        s.truncate(9);
    if (s.at(0) == QLatin1Char(' ') || s.at(1) == QLatin1Char(' '))
        return false;
    return TentaConverteFloat(s);
}

QString TipoValor(const QString& texto)
{
    if (TentaConverteData(texto))
        return QStringLiteral("Data");
    // Must come before the float test, which accepts whole numbers too. "2147483648" does not fit
    // an int and so ends up as "Duplo".
    if (TentaConverteInteiro(texto))
        return QStringLiteral("Inteiro");
    if (TentaConverteFloat(texto))
        return QStringLiteral("Duplo");
    return QStringLiteral("Texto");
}

} // namespace Bib
