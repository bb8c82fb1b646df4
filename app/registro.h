#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx {

// Every subsystem's tables, declared into one schema.
void registraEsquemas(db::Schema& schema);

} // namespace nvx
