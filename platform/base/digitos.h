#pragma once
// The digits of a text, for documents, codes and numbers typed with punctuation.
#include <QString>

namespace nvx {

// The ASCII digits of the text, in order ("12.345-6" gives "123456").
inline QString SoDigitos(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            s += c;
    return s;
}

} // namespace nvx
