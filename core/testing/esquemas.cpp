/*
 * Passes both calls on to the program's own schema registration, so tests see the same tables.
 */
#include "core/testing/esquemas.h"
#include "app/registro.h"

namespace nvx::testing {

void registraEsquemas(db::Schema& schema) { nvx::registraEsquemas(schema); }

const db::Schema& esquemaCompleto() { return nvx::esquemaCompleto(); }

} // namespace nvx::testing
