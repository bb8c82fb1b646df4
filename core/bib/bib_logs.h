#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// Shared routine unit Bib, theme "logs": the append-only logs of who did what. The
// user-operation log LOGUS, the web-shop status log LOGSITE (sent back to the shop
// by the web-shop exchange) and the audit log AUDITORIA. Each append writes one row
// stamped with the server clock, the logged-in user and the working branch; database
// errors reach the caller.
namespace Bib {

// One LOGUS row: operation code ("AltStLv", "JuntarLv", "TrocaFPG" ...), customer or
// supplier code (for a status change the new status), book code and order number (0
// when none).
void GravaLogUS(const QString& op, const QString& cliforn, const QString& nbook, int nped);
// The same row written on `c` (a step running on a connection of its own), stamped
// with the run's server clock.
void GravaLogUS(nvx::db::Connection& c, const QString& op, const QString& cliforn, const QString& nbook, int nped);

// One LOGSITE row of a web-shop order's status. The invoice (number, series, type,
// each of them possibly empty) goes on the row only when the number is given and the
// invoice is authorised.
void GravaLogSite(int stsite, int nsite, int nped, const QString& nf, const QString& serie, const QString& tpnf,
                  const QString& vendedor);

// True when the company's own invoice of that number, series and type has status 0;
// false for any other status, a null one or no such invoice. Read on DM->AuxNF.
bool NotaAutorizada(const QString& nf, const QString& serie, const QString& tpnf);

// Writes the invoice on the web-shop order's status rows of status 97 and above;
// a failure is silent.
void AtualizaNFLogSite(int nsite, const QString& nf, const QString& serie, const QString& tpnf);

// One AUDITORIA row: event type (its first 10 characters: "CANCREC", "CANCPED",
// "ALTFPG", "RecupNFe" ...), party kind, customer or supplier code, book code, invoice
// and order numbers, the user's reason (stored whole) and a description, stored only
// for "ALTFPG". Also the cash register of the workstation.
void GravaEvento(const QString& tpev, const QString& tipo, const QString& cliforn, const QString& nbook, int nf,
                 int nped, const QString& motivo, const QString& descricao);
// The same on `conexao`, inside the caller's step.
void GravaEvento(nvx::db::Connection& conexao, const QString& tpev, const QString& tipo, const QString& cliforn,
                 const QString& nbook, int nf, int nped, const QString& motivo, const QString& descricao);

} // namespace Bib
