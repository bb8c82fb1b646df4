#include "platform/base/windows1252.h"
#include <QList>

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
    // One byte per character; room for a line end the caller may append.
    const qsizetype n = text.size();
    QByteArray out;
    out.reserve(n + 2);
    out.resize(n);
    char* o = out.data();
    const QChar* p = text.constData();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            o[k++] = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            // A character beyond the basic plane is one character, and no Windows-1252 one.
            ++i;
            o[k++] = '?';
        } else {
            o[k++] = toByte(c);
        }
    }
    out.resize(k);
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
