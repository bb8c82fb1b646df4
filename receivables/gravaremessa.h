#pragma once
// The database side of a remittance file, run in the caller's transaction with
// the file: the file number with the settings rows' counter, and the marks of
// the receivables sent.
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// The banks whose settings rows count their remittance files in ULTARQ.
bool ContaArquivosRemessa(const QString& banco);

// The number of the file: for the banks that count, ULTARQ + 1 in every row of
// the code, whatever its branch (the statement adds, so two workstations never
// take one number), read back from the row of `filial`; for the others that
// row's ULTARQ + 1 read under its lock, the counter kept. Raises when the row
// in use is not there.
int NumeroArquivoRemessa(db::Connection& conexao, const QString& codigo, const QString& filial, bool conta);

// Sets REM_BANCO on each MOVFIN row; a row that is no longer there fails the
// step naming it.
void MarcaRemessa(db::Connection& conexao, const std::vector<int>& nregs);

} // namespace nvx::receivables
