/*
 * Defines checaParametrosMaquina with an empty body: calling it changes nothing.
 */
#include "core/parametrosmaquina.h"

namespace nvx::core {

void checaParametrosMaquina()
{
}

} // namespace nvx::core
