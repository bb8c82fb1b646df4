#include "fiscal/nfe_model/textodecimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace nvx::nfe {

namespace {

// Rounds the plain decimal text `digitos` (digits and at most one ".", no
// sign) to `casas` decimals, halves away from zero, and writes the sign back
// unless the result is zero.
QString arredondar(bool negativo, std::string digitos, int casas)
{
    const size_t ponto = digitos.find('.');
    std::string inteiro = ponto == std::string::npos ? digitos : digitos.substr(0, ponto);
    std::string fracao = ponto == std::string::npos ? std::string() : digitos.substr(ponto + 1);
    if (inteiro.empty())
        inteiro.push_back('0');
    bool sobe = false;
    if (int(fracao.size()) > casas) {
        sobe = fracao[size_t(casas)] >= '5';
        fracao.resize(size_t(casas));
    }
    fracao.append(size_t(casas) - fracao.size(), '0');
    std::string numero = inteiro + fracao;
    if (sobe) {
        int i = int(numero.size()) - 1;
        for (; i >= 0 && numero[size_t(i)] == '9'; --i)
            numero[size_t(i)] = '0';
        if (i < 0)
            numero.insert(numero.begin(), '1');
        else
            ++numero[size_t(i)];
    }
    std::string r = numero.substr(0, numero.size() - size_t(casas));
    if (casas > 0)
        r += '.' + numero.substr(numero.size() - size_t(casas));
    const bool zero = numero.find_first_not_of('0') == std::string::npos;
    if (negativo && !zero)
        r = '-' + r;
    return QString::fromLatin1(r);
}

} // namespace

QString TextoDecimal(Currency valor, int casas)
{
    const qint64 raw = valor.raw();
    const quint64 abs = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    std::string fracao = std::to_string(abs % 10000);
    fracao.insert(fracao.begin(), 4 - fracao.size(), '0');
    return arredondar(raw < 0, std::to_string(abs / 10000) + '.' + fracao, casas);
}

QString TextoDecimal(double valor, int casas)
{
    if (!std::isfinite(valor))
        valor = 0;
    const QString t = TextoDouble(std::fabs(valor));
    return arredondar(std::signbit(valor), t.toStdString(), casas);
}

QString TextoDouble(double valor)
{
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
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
