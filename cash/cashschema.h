#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::cash {

// Declares the tables that cash, credit and sales analysis owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::cash
