#pragma once
// The case tables of the shared routines' tests: a text and the text or the answer
// it should give.
#include <QString>

inline QString q(const char* s)
{
    return QString::fromUtf8(s);
}

struct CasoTexto {
    const char* entrada;
    const char* esperado;
};

struct CasoBool {
    const char* entrada;
    bool esperado;
};
