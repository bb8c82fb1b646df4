#pragma once

namespace nvx::db {
class MemDataSet;
}

namespace nvx::stock {

// Declares on `linhas` the columns of the inventory's product rows (MOVEST), for the
// queries that build such rows in memory without touching the stored table.
void DefineCamposMovest(db::MemDataSet& linhas);

} // namespace nvx::stock
