/*
 * Runs the callback directly on other backends; on PostgreSQL the setting goes first, in a
 * transaction committed only if the callback returns.
 */
#include "platform/db/withoutjit.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::db {

void runWithoutJit(Connection& c, const std::function<void()>& read)
{
    if (c.backend() != Backend::PostgreSQL) {
        read();
        return;
    }
    Transaction t(c);
    c.exec(QStringLiteral("SET LOCAL jit = off"));
    read();
    t.commit();
}

} // namespace nvx::db
