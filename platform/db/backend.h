#pragma once

namespace nvx::db {

// The two database engines: the embedded file of one workstation and the shared server;
// and an outside database (a supplier's) reached through an ODBC driver, which the
// program only reads and writes rows of, never lays out.
enum class Backend { SQLite, PostgreSQL, Odbc };

} // namespace nvx::db
