#pragma once
// Conversion of texts to and from the Windows-1252 code page that legacy files and printers speak.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QStringList>

namespace nvx {

// One byte per character: Latin-1 characters as themselves, the typographic marks
// of 0x80..0x9F (euro, quotes, dashes, "Œ" ...) by the code page's table, and every
// character the code page lacks as "?".
QByteArray toWindows1252(const QString& text);

// The same conversion written from `out` (at most text.size() bytes, one a character;
// a surrogate pair is one "?"), for callers composing a file in one buffer; returns
// the end of what was written.
char* toWindows1252(QStringView text, char* out);

// The lines as a text file of the code page holds them: each converted and ended by
// CR LF (nothing for no line).
QByteArray toWindows1252Lines(const QStringList& lines);

// Windows-1252 bytes as text; the five bytes the code page leaves unassigned keep
// their own code.
QString fromWindows1252(const QByteArray& bytes);

} // namespace nvx
