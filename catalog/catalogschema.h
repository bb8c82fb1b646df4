#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::catalog {

// Declares the tables that the product catalog owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::catalog
