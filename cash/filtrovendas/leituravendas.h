#pragma once
#include "platform/db/transaction.h"

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// One report run reads one consistent picture of the sales: its lines and its totals
// come from the same snapshot, so a sale posted meanwhile on another workstation is
// in neither. On PostgreSQL the read transaction is REPEATABLE READ; SQLite's
// transaction already reads one snapshot. Ends (rolled back, nothing was written)
// when the run leaves the scope.
class LeituraVendas {
public:
    explicit LeituraVendas(db::Connection& conn);
    ~LeituraVendas();
    LeituraVendas(const LeituraVendas&) = delete;
    LeituraVendas& operator=(const LeituraVendas&) = delete;

private:
    db::Transaction transacao_;
};

} // namespace nvx::cash
