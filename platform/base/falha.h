#pragma once
// The failure of a routine that reports its reason through an optional text.
#include <QString>

namespace nvx {

// Writes the reason where the caller asked for it and returns false.
inline bool falha(QString* erro, const QString& motivo)
{
    if (erro)
        *erro = motivo;
    return false;
}

} // namespace nvx
