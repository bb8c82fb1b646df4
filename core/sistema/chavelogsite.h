#pragma once

namespace nvx::db {
class Connection;
class Schema;
}

namespace nvx::core {

// The one-time upgrade of a database whose LOGSITE had no key: its rows numbered in
// the order they were written and NREG made the key the database numbers (an
// identity on PostgreSQL, the table rebuilt on SQLite), so that the status file
// marks exactly the rows it carried. In the same step the card numbers kept in the
// NDOCTO of stored web-shop orders are cut to their last four digits. One
// transaction; a database error reaches the caller with nothing changed.
void DaChaveLogSite(db::Connection& c, const db::Schema& esquema);

} // namespace nvx::core
