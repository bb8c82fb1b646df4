#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::exchange {

// Declares the tables that the web shop and data exchange owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::exchange
