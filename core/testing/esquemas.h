#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::testing {

// Every subsystem's tables, declared into one schema, for the tests of the core
// that need the whole program's database.
void registraEsquemas(db::Schema& schema);

// The whole declared schema, registered once for the test run.
const db::Schema& esquemaCompleto();

} // namespace nvx::testing
