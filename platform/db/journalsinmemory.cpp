/*
 * Reads SQLite's temp_store, sets it to memory for the object's lifetime, and writes the saved
 * number back on destruction.
 */
#include "platform/db/journalsinmemory.h"
#include "platform/db/connection.h"

namespace nvx::db {

JournalsInMemory::JournalsInMemory(Connection& conn) : conn_(conn)
{
    if (conn.backend() != Backend::SQLite || conn.inTransaction())
        return;
    before_ = conn.scalar(QStringLiteral("pragma temp_store"));
    conn.exec(QStringLiteral("pragma temp_store = memory"));
}

JournalsInMemory::~JournalsInMemory()
{
    if (before_.isValid())
        conn_.tryExec(QStringLiteral("pragma temp_store = %1").arg(before_.toInt()));
}

} // namespace nvx::db
