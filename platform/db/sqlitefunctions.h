#pragma once
#include <QByteArrayView>

class QSqlDatabase;

namespace nvx::db {

// Gives an open SQLite connection the text comparisons of the server engine:
// the collation NVXCI and the functions lower, upper and like ignore case for
// every Unicode letter (SQLite's own only know ASCII).
void installSqliteFunctions(QSqlDatabase& db);

// The order of NVXCI on two UTF-8 texts (below 0, 0 or above 0), for a program that
// sorts codes exactly as the engine orders such a column.
int compareNoCaseUtf8(QByteArrayView a, QByteArrayView b);

} // namespace nvx::db

namespace nvx::db {

// The schema version of an open SQLite database, read through one statement kept
// prepared; it moves whenever any connection changes a table.
class SqliteSchemaVersion {
public:
    SqliteSchemaVersion() = default;
    ~SqliteSchemaVersion();
    SqliteSchemaVersion(const SqliteSchemaVersion&) = delete;
    SqliteSchemaVersion& operator=(const SqliteSchemaVersion&) = delete;

    // -1 when it cannot be read.
    int read(const QSqlDatabase& db);
    // Lets the statement go; done before the database closes.
    void release();

private:
    void* statement_ = nullptr;
};

} // namespace nvx::db
