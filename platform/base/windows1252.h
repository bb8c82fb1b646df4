#pragma once
// Conversion of texts to and from the Windows-1252 code page that legacy files and printers speak.
#include <QByteArray>
#include <QString>

namespace nvx {

// One byte per character: Latin-1 characters as themselves, the typographic marks
// of 0x80..0x9F (euro, quotes, dashes, "Œ" ...) by the code page's table, and every
// character the code page lacks as "?".
QByteArray toWindows1252(const QString& text);

// Windows-1252 bytes as text; the five bytes the code page leaves unassigned keep
// their own code.
QString fromWindows1252(const QByteArray& bytes);

} // namespace nvx
