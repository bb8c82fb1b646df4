#pragma once
#include <functional>

namespace nvx::db {

class Connection;

// Runs `read` (a list statement opened and its rows taken) without the server first
// compiling the statement to machine code. A large estimate makes PostgreSQL compile
// a list's statement, which takes longer than reading its rows; there the work runs
// in a transaction (a savepoint of the caller's) whose setting ends with it, and the
// whole result has arrived on opening. On the file engine `read` runs as it is.
void runWithoutJit(Connection& c, const std::function<void()>& read);

} // namespace nvx::db
