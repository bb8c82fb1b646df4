#pragma once
// What is asked of each engine's own client library where Qt's drivers have no
// way to ask it: one statement prepared for real, a password's stored form.
#include <QString>

struct sqlite3;
struct pg_conn;

namespace nvx::db {

class Connection;

// The engine's own handle of the open connection `c` (SQLite's sqlite3*, libpq's
// PGconn*), owned by the driver. Throws DbError (kind Connection) when `c` is not
// open on that engine.
sqlite3* sqliteHandle(Connection& c);
pg_conn* postgresHandle(Connection& c);

// Has the engine itself parse `sql` as one prepared statement. On PostgreSQL it is
// prepared through the extended protocol, which refuses a text of several
// commands, and kept under `name`: "EXECUTE name" runs it, "DEALLOCATE name" lets
// it go. On SQLite it is prepared and let go; a text with anything but blanks and
// comments after its first statement is refused. Throws DbError (the detail
// "multiple statements" for a text of several) and nothing runs.
void prepareSingleStatement(Connection& c, const QString& name, const QString& sql);

// PostgreSQL: the stored form (a SCRAM-SHA-256 verifier, computed here) of
// `password` for the role `role`, to be given to CREATE or ALTER ROLE ... PASSWORD,
// so that the clear password reaches neither the server nor its statement log.
QString passwordVerifier(Connection& c, const QString& role, const QString& password);

} // namespace nvx::db
