#pragma once

namespace nvx::db {
class Schema;
}

namespace nvx::shipping {

// Declares the tables that shipping, labels and Correios owns.
void registerSchema(db::Schema& schema);

} // namespace nvx::shipping
