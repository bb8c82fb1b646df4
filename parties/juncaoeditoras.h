#pragma once
// Merging a supplier or publisher registered twice: every reference to the
// duplicate's code, the products it publishes or supplies included, moves to the
// kept code; the kept record takes what it lacks; the duplicate goes.
#include "parties/juncaopartes.h"

namespace nvx::parties {

// The columns that hold a supplier or publisher code, and those left alone with the reason.
const std::vector<ReferenciaParte>& ReferenciasFornecedor();
const std::vector<ColunaIgnorada>& ColunasIgnoradasFornecedor();

// The merge of supplier `edAntiga` (deleted) into `edNova` (kept) as one transaction
// (a savepoint inside the caller's): repointing, the marketplace links (skipped
// when the marketplace tables are absent), the stock rows of the kept code's
// products flagged for export, the kept record's null columns taken from the
// duplicate (its name kept), the duplicate deleted. A failure anywhere changes
// nothing and raises; RecusaJuncao on equal, empty or unknown codes. Writes no log:
// its callers do.
void JuntarEd(db::Connection& conn, const QString& edAntiga, const QString& edNova);

} // namespace nvx::parties
