#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::fiscal {

// Declares the tables that fiscal document printing owns.
void registerPrintingSchema(db::Schema& schema);

} // namespace nvx::fiscal
