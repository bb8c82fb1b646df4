#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::core {

// Declares the tables that the application core owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::core
