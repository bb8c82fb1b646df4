#pragma once
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QString>

// Shared routine unit Bib, theme "report runs": the routines that rebuild a branch's
// working report (the serving queue, the receipts, the pick lists, the workbook
// allocation) run in one transaction under the branch's lock of the routine.
namespace Bib {

// The message of a run that finds another workstation running the same routine.
QString MensagemOutroUsuario();

// One run: `passo(r)` writes inside one transaction and fills the result `r` (a type
// with `bool ok` and `QString erro`). When it leaves `erro` empty the transaction
// commits and `r.ok` becomes true; with `erro` set nothing is kept and `r` comes back
// as it was left. A database error undoes everything and answers a fresh result whose
// `erro` is MensagemOutroUsuario() when the routine's lock was held, else the
// database's message.
template <class Resultado, class Passo>
Resultado ExecutaGeracao(nvx::db::Connection& conexao, Passo&& passo)
{
    Resultado r;
    try {
        nvx::db::Transaction t(conexao);
        passo(r);
        if (!r.erro.isEmpty())
            return r;
        t.commit();
        r.ok = true;
    } catch (const nvx::db::DbError& e) {
        r = Resultado{};
        r.erro = e.kind() == nvx::db::DbError::Kind::Locked ? MensagemOutroUsuario() : e.message();
    }
    return r;
}

} // namespace Bib
