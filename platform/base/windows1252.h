#pragma once
// Windows-1252, the code page of the legacy text files the program reads and writes.
#include <QByteArray>
#include <QString>

namespace nvx {

QString fromWindows1252(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray toWindows1252(const QString& text);

} // namespace nvx
