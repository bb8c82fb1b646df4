/*
 * Converts text to Windows-1252 bytes and back. ASCII and 0xA0 to 0xFF keep their value in both
 * directions, and one table covers the 32 bytes between them.
 */
#include "fiscal/nfe_model/cp1252.h"

#include <QList>

namespace nvx::nfe {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 for the five bytes with no character.
constexpr char16_t Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char paraByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (Alto[i] != 0 && Alto[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray ParaCP1252(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    // Going through UCS-4 turns a surrogate pair into one character, so an emoji becomes a single
    // "?" rather than two.
    for (char32_t c : texto.toUcs4())
        r += paraByte(c);
    return r;
}

QString DeCP1252(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char b : bytes) {
        const unsigned char u = static_cast<unsigned char>(b);
        // Byte 0x80 gives U+20AC, the euro sign; 0x81 has no table entry and gives U+0081.
        r += QChar(u >= 0x80 && u <= 0x9F && Alto[u - 0x80] != 0 ? Alto[u - 0x80] : char16_t(u));
    }
    return r;
}

QString PassarPorCP1252(const QString& texto)
{
    return DeCP1252(ParaCP1252(texto));
}

} // namespace nvx::nfe
