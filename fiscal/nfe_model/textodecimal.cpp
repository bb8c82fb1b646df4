#include "fiscal/nfe_model/textodecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace nvx::nfe {

namespace {

// Rounds the plain decimal text [inicio, fim) (digits and at most one ".", no sign)
// to `casas` decimals, halves away from zero (by the first digit dropped), and
// writes the sign back unless the result is zero. Works in a buffer on the stack.
void arredondar(QString& saida, bool negativo, const char* inicio, const char* fim, int casas)
{
    const char* ponto = std::find(inicio, fim, '.');
    const char* fracao = ponto == fim ? fim : ponto + 1;
    const qsizetype nFracao = fim - fracao;
    // The integer digits and the fraction cut or padded to `casas`, as one run of digits.
    char numero[448];
    char* n = numero;
    *n++ = '0'; // room for a carry
    if (ponto == inicio)
        *n++ = '0';
    n = std::copy(inicio, ponto, n);
    const qsizetype tomadas = std::min<qsizetype>(nFracao, casas);
    n = std::copy(fracao, fracao + tomadas, n);
    n = std::fill_n(n, casas - tomadas, '0');
    if (nFracao > casas && fracao[casas] >= '5') {
        char* d = n - 1;
        for (; *d == '9'; --d)
            *d = '0';
        ++*d;
    }
    const char* digitos = numero[0] == '0' ? numero + 1 : numero;
    const bool zero = std::all_of(digitos, static_cast<const char*>(n), [](char c) { return c == '0'; });
    char texto[452];
    char* t = texto;
    if (negativo && !zero)
        *t++ = '-';
    t = std::copy(digitos, static_cast<const char*>(n) - casas, t);
    if (casas > 0) {
        *t++ = '.';
        t = std::copy(static_cast<const char*>(n) - casas, static_cast<const char*>(n), t);
    }
    // Into the caller's text: its buffer is reused when nobody else holds it.
    saida.resize(t - texto);
    QChar* d = saida.data();
    for (const char* c = texto; c != t; ++c)
        *d++ = QLatin1Char(*c);
}

// The shortest fixed text of a finite double, in `buf`; its end.
char* textoCurto(char* buf, char* fim, double valor)
{
    return std::to_chars(buf, fim, valor, std::chars_format::fixed).ptr;
}

} // namespace

void TextoDecimalEm(QString& saida, Currency valor, int casas)
{
    const qint64 raw = valor.raw();
    const quint64 abs = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    char buf[32];
    char* fim = std::to_chars(buf, buf + sizeof buf, abs / 10000).ptr;
    const quint64 fracao = abs % 10000;
    *fim++ = '.';
    for (quint64 d = 1000; d > 0; d /= 10)
        *fim++ = char('0' + fracao / d % 10);
    arredondar(saida, raw < 0, buf, fim, casas);
}

void TextoDecimalEm(QString& saida, double valor, int casas)
{
    if (!std::isfinite(valor))
        valor = 0;
    char buf[400];
    arredondar(saida, std::signbit(valor), buf, textoCurto(buf, buf + sizeof buf, std::fabs(valor)), casas);
}

QString TextoDecimal(Currency valor, int casas)
{
    QString r;
    TextoDecimalEm(r, valor, casas);
    return r;
}

QString TextoDecimal(double valor, int casas)
{
    QString r;
    TextoDecimalEm(r, valor, casas);
    return r;
}

QString TextoDouble(double valor)
{
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    char buf[400];
    return QString::fromLatin1(buf, textoCurto(buf, buf + sizeof buf, valor) - buf);
}

bool LerDouble(const QString& texto, double* valor)
{
    std::string s = texto.trimmed().toStdString();
    for (char& c : s)
        if (c == ',')
            c = '.';
    if (s.empty())
        return false;
    const char* inicio = s.data() + (s[0] == '+' ? 1 : 0);
    double v = 0;
    const auto r = std::from_chars(inicio, s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    *valor = v;
    return true;
}

} // namespace nvx::nfe
