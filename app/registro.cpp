#include "app/registro.h"
#include "core/coreschema.h"

namespace nvx {

void registraEsquemas(db::Schema& schema)
{
    core::registerSchema(schema);
}

} // namespace nvx
