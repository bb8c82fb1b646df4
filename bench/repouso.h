#pragma once
// A generated base brought to the state of one at rest before it is measured.
#include "platform/db/connection.h"

namespace nvx::bench {

// A working base at rest has its write-ahead log copied back into the file (its last
// connection did it when the program closed), so a measure does not pay for the copy
// of the rows its generation wrote.
inline void baseEmRepouso(db::Connection& c)
{
    if (c.backend() == db::Backend::SQLite)
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace nvx::bench
