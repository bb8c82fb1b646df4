#pragma once
// The program's texts are UTF-8 in the code: u8("Atenção") makes the QString.
#include <QString>

namespace nvx {

inline QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace nvx
