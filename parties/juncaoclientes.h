#pragma once
// Merging a customer registered twice: every reference to the duplicate's code moves
// to the kept customer, the kept record takes what it lacks, the duplicate goes.
#include <QString>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::parties {

// A column that holds a customer code, repointed by the merge under its condition.
// `chave` names the other columns of a key that includes the code: where the kept
// customer already has that key, its row stays and the duplicate's is dropped.
struct ReferenciaCliente {
    const char* tabela;
    const char* coluna;
    const char* condicao;   // extra SQL condition (constant), empty: every row
    const char* chave;      // comma-separated, "-" when the code alone is the key
};

// A column with a customer-like name that the merge leaves alone, and why.
struct ColunaIgnorada {
    const char* tabela;
    const char* coluna;
    const char* motivo;
};

const std::vector<ReferenciaCliente>& ReferenciasCliente();
const std::vector<ColunaIgnorada>& ColunasIgnoradasCliente();

// A merge the checks refuse; what() is the message for the user (UTF-8).
class RecusaJuncao : public std::runtime_error {
public:
    explicit RecusaJuncao(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The merge of customer `antigo` (deleted) into `novo` (kept) as one transaction,
// with its user-log row: a failure anywhere changes nothing. Raises RecusaJuncao on
// equal, empty or unknown codes.
void JuntarCl(db::Connection& conn, const QString& antigo, const QString& novo);

} // namespace nvx::parties
