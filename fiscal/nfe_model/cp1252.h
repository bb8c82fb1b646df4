#pragma once
// The Windows-1252 code page of the fiscal texts, under the names the fiscal units use.
#include "platform/base/windows1252.h"

namespace nvx::nfe {

// The text as Windows-1252 bytes; a character the code page cannot hold becomes "?".
inline QByteArray ParaCP1252(const QString& texto)
{
    return toWindows1252(texto);
}
// Windows-1252 bytes as text; the five unassigned bytes keep their own code.
inline QString DeCP1252(const QByteArray& bytes)
{
    return fromWindows1252(bytes);
}
// The text through the code page and back: what it cannot hold becomes "?".
inline QString PassarPorCP1252(const QString& texto)
{
    return fromWindows1252(toWindows1252(texto));
}

} // namespace nvx::nfe
