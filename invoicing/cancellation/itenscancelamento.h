#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// The reads that the cancellation's checks make before it starts and repeat under the
// locks of its transaction.
namespace nvx::invoicing {

// The item table of a party kind ("movcli", "movfor", "movfil"); any other name throws
// std::invalid_argument, so that nothing else ever reaches a statement.
QString TabelaItensCancelamento(const QString& tabela);

// True when an item of order `nped` was written off by a later operation, or a later
// item of `mov` refers to one of them with `op` as its earlier operation.
bool ItensComOperacaoPosterior(db::Connection& c, const QString& mov, int nped, const QString& op);

// Whether the receivables or payables of a header are checked: a header without a
// web-shop number of a sale kind, a consignment settlement, or a purchase with a
// payment form.
bool TemFinanceiroVerificado(int nsite, const QString& op, const QString& fpg);

// True when the cash closing `nfecha` of the branch is closed.
bool CaixaFechadoDoFechamento(db::Connection& c, int nfecha);

} // namespace nvx::invoicing
