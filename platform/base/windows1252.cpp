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

} // namespace

QByteArray toWindows1252(const QString& text)
{
    // One byte per character, written in place: a character outside the Basic
    // Multilingual Plane (a surrogate pair) is one "?", as is a lone surrogate.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const fim = p + text.size();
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
    out.truncate(int(o - out.constData()));
    return out;
}

QByteArray toWindows1252Lines(const QStringList& lines)
{
    if (lines.isEmpty())
        return QByteArray();
    // CR and LF are in the code page as themselves: the joined text converts at once.
    return toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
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
