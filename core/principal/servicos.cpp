/*
 * Holds the two service tables, built on first use and shared by callers.
 */
#include "core/principal/servicos.h"

namespace nvx::core {

ServicosInicio& servicosInicio()
{
    static ServicosInicio s;
    return s;
}

ServicosTelas& servicosTelas()
{
    static ServicosTelas s;
    return s;
}

} // namespace nvx::core
