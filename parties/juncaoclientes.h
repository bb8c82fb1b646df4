#pragma once
// Merging a customer registered twice: every reference to the duplicate's code moves
// to the kept customer, the kept record takes what it lacks, the duplicate goes.
#include "parties/juncaopartes.h"

namespace nvx::parties {

// The columns that hold a customer code, and those left alone with the reason.
const std::vector<ReferenciaParte>& ReferenciasCliente();
const std::vector<ColunaIgnorada>& ColunasIgnoradasCliente();

// The merge of customer `antigo` (deleted) into `novo` (kept) as one transaction,
// with its user-log row: a failure anywhere changes nothing. Raises RecusaJuncao on
// equal, empty or unknown codes.
void JuntarCl(db::Connection& conn, const QString& antigo, const QString& novo);

} // namespace nvx::parties
