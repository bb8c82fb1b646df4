#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::exchange::marketplace {

// The marks of the marketplace runs on tables other subsystems own: when a copy of
// the collection entered stock (CAD_EV.DTESTOQUE) and when an order's tracking code
// went to the marketplace in a batch file (CTRPED.DTRASTREIOEV).
void registerSchema(db::Schema& schema);

} // namespace nvx::exchange::marketplace
