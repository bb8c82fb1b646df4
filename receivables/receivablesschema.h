#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::receivables {

// Declares the tables that receivables and collections owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::receivables
