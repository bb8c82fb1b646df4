#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::sales {

// Declares the tables that sales orders owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::sales
