#pragma once
#include "platform/base/currency.h"

#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

// What the branch sent to an event and is still open there, and the closing of that
// difference as a sale at the event or as a stock adjustment.
namespace nvx::consignment {

// Opens `q` on the open send items of the event in the branch (dtped, nped, op, NF,
// vendedor, nreg, nbook, shortn, qtde, baixa, qtbaixa, dif, prunit and the product's
// isbn1, author, title, edition, ano, di, sellpr, tpprod, prcusto), by author.
void AbreAuditCgr(db::Query& q, const QString& evento, const QString& filial);

enum class FechamentoCgr {
    Venda,  // "2" at the event's register, paid in reais
    Ajuste, // "H": the books are gone from the event's stock
};

struct AuditoriaCgr {
    QString evento, nomeEvento, filial, usuario;
    FechamentoCgr tipo = FechamentoCgr::Venda;
};

struct ResultadoAuditoriaCgr {
    int nped = 0; // 0: nothing was open any more
    int itens = 0;
    Currency total;
};

// One transaction: the event's row and its open send items locked, one operation
// numbered from the CTR counter with one item per open send item for what is still
// open (read under the lock), each send item written off only while still open, the
// event stock lowered, and for a sale its two cash rows and its receivable. The
// salesperson is the sends' (the latest send's). Raises on failure; nothing is kept.
ResultadoAuditoriaCgr FechaDiferencaCgr(db::Connection& c, const AuditoriaCgr& a);

} // namespace nvx::consignment
