#include "platform/base/windows1252.h"

namespace nvx {

namespace {

// The characters of bytes 0x80..0x9F; 0 where the code page has none.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toByte(uint c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

// The characters of [p, fim) written one byte each from `o`; returns the end. A
// character outside the Basic Multilingual Plane (a surrogate pair) is one "?", as is
// a lone surrogate.
char* converte(const char16_t* p, const char16_t* const fim, char* o)
{
    while (p < fim) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = char(c);
        } else if (QChar::isHighSurrogate(c)) {
            if (p < fim && QChar::isLowSurrogate(*p))
                ++p;
            *o++ = '?';
        } else {
            *o++ = QChar::isLowSurrogate(c) ? '?' : toByte(c);
        }
    }
    return o;
}

const char16_t* inicio(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.constData());
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* const fim = converte(inicio(text), inicio(text) + text.size(), out.data());
    out.truncate(qsizetype(fim - out.constData()));
    return out;
}

char* toWindows1252(QStringView text, char* out)
{
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    return converte(p, p + text.size(), out);
}

QByteArray toWindows1252Lines(const QStringList& lines)
{
    // Each line converted straight into the file's bytes, no joined text between.
    qsizetype tamanho = 0;
    for (const QString& l : lines)
        tamanho += l.size() + 2;
    QByteArray out(tamanho, Qt::Uninitialized);
    char* o = out.data();
    for (const QString& l : lines) {
        o = converte(inicio(l), inicio(l) + l.size(), o);
        *o++ = '\r';
        *o++ = '\n';
    }
    out.truncate(qsizetype(o - out.constData()));
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const uchar u = uchar(b);
        out += QChar(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return out;
}

} // namespace nvx
