#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::orders {

// Declares the tables that quotes, reservations and supplier orders owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::orders
