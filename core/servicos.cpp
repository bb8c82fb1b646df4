/*
 * Keeps one ServicosInicio for the whole program, built on first use.
 */
#include "core/servicos.h"

namespace nvx::core {

ServicosInicio& servicosInicio()
{
    static ServicosInicio s;
    return s;
}

} // namespace nvx::core
