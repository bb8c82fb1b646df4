#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::consignment {

// Declares the tables that exam, consignment, events and school sales owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::consignment
