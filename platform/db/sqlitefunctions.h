#pragma once

class QSqlDatabase;

namespace nvx::db {

// Gives an open SQLite connection the text comparisons of the server engine:
// the collation NVXCI and the functions lower, upper and like ignore case for
// every Unicode letter (SQLite's own only know ASCII).
void installSqliteFunctions(QSqlDatabase& db);

} // namespace nvx::db
