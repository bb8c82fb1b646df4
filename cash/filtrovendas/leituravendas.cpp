#include "cash/filtrovendas/leituravendas.h"

#include "platform/db/backend.h"
#include "platform/db/connection.h"

namespace nvx::cash {

LeituraVendas::LeituraVendas(db::Connection& conn) : transacao_(conn)
{
    // Only the outermost transaction may choose its isolation, before its first read.
    if (conn.backend() == db::Backend::PostgreSQL && conn.transactionDepth() == 1)
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}

LeituraVendas::~LeituraVendas() = default;

} // namespace nvx::cash
