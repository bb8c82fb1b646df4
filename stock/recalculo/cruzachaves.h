#pragma once

namespace nvx::db {
class Connection;
}

// On the file engine a batch's supplier and customer items are summed in one pass
// over each table, grouped by product alone (the product index's order, no sort).
// Whether any of a product's searching items finds an earlier candidate under its
// key comes from the aggregate nvx_cruza(chave_candidato, chave_procura, nreg),
// which keeps the product's keys: 1 when some key has a candidate of a smaller NREG
// than a searching item's, otherwise 0. An argument NULL means the item takes no
// part in that role. The keys meet as the bytes of their texts.
namespace nvx::stock {

// Gives the open SQLite connection `c` the aggregate (again when it has it).
void InstalaCruzaChaves(db::Connection& c);

} // namespace nvx::stock
