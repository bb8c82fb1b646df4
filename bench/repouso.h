#pragma once
// A generated base brought to the state of one at rest before it is measured.
#include "platform/db/connection.h"

namespace nvx::bench {

// A working base at rest has its write-ahead log copied back into the file (its last
// connection did it when the program closed), so a measure does not pay for the copy
// of the rows its generation wrote. A statement the generation left open keeps the
// copy from being made; the measure then runs as it would have before.
inline void baseEmRepouso(db::Connection& c)
{
    if (c.backend() == db::Backend::SQLite)
        c.tryExec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace nvx::bench
