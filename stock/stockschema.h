#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::stock {

// Declares the tables that stock and inventory owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::stock
