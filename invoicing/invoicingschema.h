#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::invoicing {

// Declares the tables that invoicing and NF-e operations owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::invoicing
