#include "core/bib/bib_formato.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Bib {

QString Formato(const char* largura, const QString& texto)
{
    // Only "%[-]Ns" is used; anything else prints the text alone.
    const char* p = largura;
    if (*p == '%')
        ++p;
    const bool esquerda = *p == '-';
    if (esquerda)
        ++p;
    const int n = std::atoi(p);
    if (texto.size() >= n)
        return texto;
    return esquerda ? texto.leftJustified(n, QLatin1Char(' ')) : texto.rightJustified(n, QLatin1Char(' '));
}

QString FormataNumero(const char* padrao, double valor)
{
    return FormatoNumero(padrao)(valor);
}

FormatoNumero::FormatoNumero(const char* padrao)
{
    const char* fim = padrao;
    while (*fim && std::strchr("#0,.", *fim))
        ++fim;
    sufixo_ = QString::fromUtf8(fim);
    bool depoisPonto = false;
    for (const char* p = padrao; p != fim; ++p) {
        if (*p == '.')
            depoisPonto = true;
        else if (*p == ',')
            agrupa_ = true;
        else if (depoisPonto)
            ++decimais_;
        else if (*p == '0')
            ++minimoInteiro_;
    }
    escala_ = std::pow(10.0, decimais_);
}

namespace {

// The decimal digits of `valor` (a "-" first when negative) as QString::number writes
// them, into `d`; answers how many.
int digitos(long long valor, char16_t (&d)[24])
{
    const bool negativo = valor < 0;
    unsigned long long u =
        negativo ? 0ULL - static_cast<unsigned long long>(valor) : static_cast<unsigned long long>(valor);
    char16_t* fim = d + 24;
    char16_t* p = fim;
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negativo)
        *--p = u'-';
    const int n = int(fim - p);
    std::copy(p, fim, d);
    return n;
}

} // namespace

QString FormatoNumero::operator()(double valor) const
{
    // A tiny nudge keeps 2,675 (stored as 2,67499...) from rounding down.
    const double absoluto = std::fabs(valor);
    const auto inteiroEscalado = static_cast<long long>(std::floor(absoluto * escala_ + 0.5 + 1e-9));
    const long long inteiros = inteiroEscalado / static_cast<long long>(escala_);
    const long long fracao = inteiroEscalado % static_cast<long long>(escala_);

    // The sign, the integer digits (none for 0) filled with zeros up to the least
    // count with a point every three from the right, the decimals and the suffix.
    QVarLengthArray<char16_t, 64> texto;
    if (valor < 0 && inteiroEscalado != 0)
        texto.append(u'-');
    char16_t d[24];
    const int lidos = inteiros == 0 ? 0 : digitos(inteiros, d);
    const int n = std::max(lidos, minimoInteiro_);
    for (int i = 0; i < n; ++i) {
        if (agrupa_ && i > 0 && (n - i) % 3 == 0)
            texto.append(u'.');
        texto.append(i < n - lidos ? u'0' : d[i - (n - lidos)]);
    }
    if (decimais_ > 0) {
        texto.append(u',');
        const int casas = digitos(fracao, d);
        for (int falta = decimais_ - casas; falta > 0; --falta)
            texto.append(u'0');
        texto.append(d, casas);
    }
    texto.append(reinterpret_cast<const char16_t*>(sufixo_.utf16()), sufixo_.size());
    return QString(reinterpret_cast<const QChar*>(texto.constData()), texto.size());
}

QString Ajusta(const QString& texto, int n)
{
    return texto.left(n).leftJustified(n, QLatin1Char(' '));
}

QString TextoNumero(double valor)
{
    return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace Bib
