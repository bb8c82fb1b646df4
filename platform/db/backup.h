#pragma once
#include <QString>

namespace nvx::db {

class Connection;

// Copies the whole database into `file`: the SQLite file through VACUUM INTO, the
// server database through pg_dump in its custom format. False with the reason in
// *error when it cannot; the password never appears on a command line.
bool backupDatabase(Connection& connection, const QString& file, QString* error = nullptr);

} // namespace nvx::db
