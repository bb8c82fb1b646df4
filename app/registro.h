#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx {

// Every subsystem's tables, declared into one schema.
void registraEsquemas(db::Schema& schema);

// The whole declared schema, registered once for the run (tests and tools that
// need every table share it).
const db::Schema& esquemaCompleto();

// The services of the subsystems that the start-up calls.
void registraServicos();

} // namespace nvx
