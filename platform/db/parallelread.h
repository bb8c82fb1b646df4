#pragma once
// One long read split into parts read at once, each on a thread and a connection of
// its own, all of them seeing the database as one instant left it: for a year-long
// report whose engine work is summing rows, which one connection does on one core.
#include <functional>

namespace nvx::db {

class Connection;

// How many parts such a read is best split into here: the processor's cores, at
// most four (1 on a single core).
int parallelReadParts();

// Runs `part(connection, i)` for every i below `parts`, each on a thread of its own
// with a read-only connection of its own to the database `base` is open on, and
// answers once every part has ended. The parts read the data as committed at one
// instant, whatever other workstations commit meanwhile: on SQLite their reads begin
// while the write lock is held (by `base`'s own transaction when it has one, else
// taken for that moment, waiting as a write waits); on PostgreSQL they share the
// first one's snapshot. What `base` changed in a transaction still open is not seen.
// The connections know `base`'s schema. Those whose part ended cleanly are kept
// open (at most parallelReadParts() for each database and set of parameters) for
// the next such read, each beginning a fresh read transaction then, until `base`
// and every other connection that read through them close, or the program ends; a
// connection whose part failed is closed, and a kept one found broken is replaced.
// A part only reads, and touches nothing of `base`; what it sets in its session
// ends with its transaction. The first failure in part order
// (opening a connection, taking the lock, or an exception of `part`) goes up on the
// caller's thread after every part has ended. On an engine or database that cannot
// be opened twice (ODBC, a SQLite database in memory), or for one part, the parts
// run one after the other on `base` itself.
void readInParallel(Connection& base, int parts, const std::function<void(Connection&, int part)>& part);

// Whether a second connection to the database `base` is open on reaches the same
// data: not on ODBC, nor for a SQLite database in memory (each connection has its own).
bool opensAgain(const Connection& base);

} // namespace nvx::db
