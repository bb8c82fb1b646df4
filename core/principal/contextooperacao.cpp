/*
 * Keeps one shared operation context, built on the first call.
 */
#include "core/principal/contextooperacao.h"

namespace nvx::core {

ContextoOperacao& contexto()
{
    static ContextoOperacao c;
    return c;
}

} // namespace nvx::core
