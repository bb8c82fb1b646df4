#pragma once
// Conversion of texts to and from the Windows-1252 code page that legacy files and printers speak.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nvx {

// One byte per character: Latin-1 characters as themselves, the typographic marks
// of 0x80..0x9F (euro, quotes, dashes, "Œ" ...) by the code page's table, and every
// character the code page lacks as "?".
QByteArray toWindows1252(const QString& text);

// The lines as a text file of the code page holds them: each converted and ended by
// CR LF (nothing for no line).
QByteArray toWindows1252Lines(const QStringList& lines);

// Windows-1252 bytes as text; the five bytes the code page leaves unassigned keep
// their own code.
QString fromWindows1252(const QByteArray& bytes);

} // namespace nvx
