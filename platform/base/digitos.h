#pragma once
// The digits of a text, for documents, codes and numbers typed with punctuation,
// and the punctuation of a CNPJ or CPF.
#include <QString>

namespace nvx {

// An ASCII digit, 0 to 9 (QChar::isDigit also takes the digits of other scripts).
inline bool EhDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The ASCII digits of the text, in order ("12.345-6" gives "123456").
inline QString SoDigitos(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto)
        if (EhDigito(c))
            s += c;
    return s;
}

// A CNPJ of 14 digits as "12.345.678/0001-95", a CPF of 11 as "123.456.789-09";
// any other text (trimmed) is answered as it was given.
inline QString FormataCNPJCPF(const QString& texto)
{
    const QString d = texto.trimmed();
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    return texto;
}

// The decimal digits of `valor` written from the right, ending just before `fim`, at
// least `minimo` of them (zeros in front); answers where they start. The room before
// `fim` must hold them: 20 places for any 64-bit number, or `minimo` if more.
inline char* EscreveDigitos(quint64 valor, char* fim, int minimo = 1)
{
    char* p = fim;
    do {
        *--p = char('0' + valor % 10);
        valor /= 10;
    } while (valor != 0);
    while (fim - p < minimo)
        *--p = '0';
    return p;
}

} // namespace nvx
