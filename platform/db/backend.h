#pragma once

namespace nvx::db {

// The two database engines: the embedded file of one workstation and the shared server.
enum class Backend { SQLite, PostgreSQL };

} // namespace nvx::db
