#pragma once
// The tables an on-line supplier gets when it is registered: its categories (X), its
// publishers (ED_X) and its column X of EDIT_MP, X named after the supplier.
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

// The name of the supplier's tables: the name in upper case without accents
// ("INOVACAO" for "Inovação"); empty when that is no plain identifier of at most 10 characters or
// would be (or, with ED_, make) a table of the program's own schema or a column of
// EDIT_MP's own.
QString TabelaDoFornecedor(db::Connection& conexao, const QString& nome);

// The message of a name refused by TabelaDoFornecedor.
QString NomeFornecedorInvalido();

// Creates the tables X and ED_X and the column X of EDIT_MP, each only when missing,
// in the caller's transaction; a failure raises. `tabela` comes from TabelaDoFornecedor.
void CriaTabelasFornecedor(db::Connection& conexao, const QString& tabela);

} // namespace nvx::exchange
