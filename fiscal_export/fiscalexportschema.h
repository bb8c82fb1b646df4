#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::fiscal_export {

// Declares the tables that fiscal and accounting exports owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::fiscal_export
