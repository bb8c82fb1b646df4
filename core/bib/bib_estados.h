#pragma once
#include <QString>
#include <array>

// Shared routine unit Bib, theme "states": the 27 Brazilian states, as the fiscal
// tables and the party screens list them.
namespace Bib {

inline constexpr std::array<const char*, 27> Estados = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                        "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                        "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// True when the text is one of the 27 states (exactly, in upper case); "EX" is not.
inline bool EstadoBrasileiro(const QString& uf)
{
    for (const char* e : Estados)
        if (uf == QLatin1String(e))
            return true;
    return false;
}

} // namespace Bib
