#include "core/bib/bib_formato.h"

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
    const char* fim = padrao;
    while (*fim && std::strchr("#0,.", *fim))
        ++fim;
    const QString sufixo = QString::fromUtf8(fim);
    bool agrupa = false;
    bool depoisPonto = false;
    int decimais = 0;
    int minimoInteiro = 0;
    for (const char* p = padrao; p != fim; ++p) {
        if (*p == '.')
            depoisPonto = true;
        else if (*p == ',')
            agrupa = true;
        else if (depoisPonto)
            ++decimais;
        else if (*p == '0')
            ++minimoInteiro;
    }

    const double escala = std::pow(10.0, decimais);
    // A tiny nudge keeps 2,675 (stored as 2,67499...) from rounding down.
    const double absoluto = std::fabs(valor);
    const auto inteiroEscalado = static_cast<long long>(std::floor(absoluto * escala + 0.5 + 1e-9));
    const long long inteiros = inteiroEscalado / static_cast<long long>(escala);
    const long long fracao = inteiroEscalado % static_cast<long long>(escala);

    QString digitos = inteiros == 0 ? QString() : QString::number(inteiros);
    if (digitos.size() < minimoInteiro)
        digitos = digitos.rightJustified(minimoInteiro, QLatin1Char('0'));
    if (agrupa)
        for (int i = digitos.size() - 3; i > 0; i -= 3)
            digitos.insert(i, QLatin1Char('.'));
    QString texto = digitos;
    if (decimais > 0)
        texto += QLatin1Char(',') + QString::number(fracao).rightJustified(decimais, QLatin1Char('0'));
    if (valor < 0 && inteiroEscalado != 0)
        texto.prepend(QLatin1Char('-'));
    return texto + sufixo;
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
