/*
 * Every ending goes through open_: once commit() or rollback() has cleared it, later calls and the
 * destructor do nothing.
 */
#include "platform/db/transaction.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace nvx::db {

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.beginTransaction();
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        connection_.rollback();
    } catch (const DbError&) {
        // The connection is gone: there is nothing left to undo.
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    // Cleared before the call, so the destructor sends no rollback even if the commit throws.
    open_ = false;
    connection_.commit();
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    connection_.rollback();
}

} // namespace nvx::db
