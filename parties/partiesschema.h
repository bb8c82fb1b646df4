#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::parties {

// Declares the tables that customers, suppliers and branches owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::parties
