#include "exchange/jsonordenado.h"

#include <cmath>

namespace nvx::exchange {

void JsonOrdenado::antesDoValor()
{
    if (aposChave_) {
        aposChave_ = false;
        return;
    }
    if (!vazio_.isEmpty()) {
        if (!vazio_.last())
            saida_ += ',';
        vazio_.last() = false;
    }
}

JsonOrdenado& JsonOrdenado::abreObjeto()
{
    antesDoValor();
    saida_ += '{';
    vazio_.append(true);
    return *this;
}

JsonOrdenado& JsonOrdenado::fechaObjeto()
{
    saida_ += '}';
    vazio_.removeLast();
    return *this;
}

JsonOrdenado& JsonOrdenado::abreLista()
{
    antesDoValor();
    saida_ += '[';
    vazio_.append(true);
    return *this;
}

JsonOrdenado& JsonOrdenado::fechaLista()
{
    saida_ += ']';
    vazio_.removeLast();
    return *this;
}

JsonOrdenado& JsonOrdenado::chave(const QString& nome, bool espaco)
{
    antesDoValor();
    saida_ += textoJson(nome) + ':';
    if (espaco)
        saida_ += ' ';
    aposChave_ = true;
    return *this;
}

QByteArray JsonOrdenado::textoJson(const QString& valor)
{
    QByteArray s = "\"";
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u == '"')
            s += "\\\"";
        else if (u == '\\')
            s += "\\\\";
        else if (u == '\n')
            s += "\\n";
        else if (u == '\r')
            s += "\\r";
        else if (u == '\t')
            s += "\\t";
        else if (u < 0x20 || u == 0x2028 || u == 0x2029)
            s += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        else
            s += QString(c).toUtf8();
    }
    return s + '"';
}

JsonOrdenado& JsonOrdenado::texto(const QString& valor)
{
    antesDoValor();
    saida_ += textoJson(valor);
    return *this;
}

JsonOrdenado& JsonOrdenado::inteiro(qint64 valor)
{
    antesDoValor();
    saida_ += QByteArray::number(valor);
    return *this;
}

JsonOrdenado& JsonOrdenado::centavos(qint64 valor)
{
    antesDoValor();
    const qint64 a = valor < 0 ? -valor : valor;
    QByteArray s = QByteArray::number(a / 100);
    const qint64 resto = a % 100;
    if (resto) {
        QByteArray f = QByteArray::number(resto).rightJustified(2, '0');
        if (f.endsWith('0'))
            f.chop(1);
        s += '.' + f;
    }
    saida_ += (valor < 0 ? "-" : "") + s;
    return *this;
}

qint64 EmCentavos(double reais)
{
    return std::llround(reais * 100);
}

} // namespace nvx::exchange
