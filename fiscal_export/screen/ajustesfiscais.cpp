/*
 * Filters the audits' corrections by the fiscal lock date and applies the remaining ones, with
 * their log rows, inside a single transaction.
 */
#include "fiscal_export/screen/ajustesfiscais.h"
#include "core/bib/bib_logs.h"
#include "fiscal_export/lock/travafiscal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::fiscal_export {

QDate DataTravaFiscal(db::Connection& conexao, const QString& filial)
{
    // MAX skips branches without a lock; when no branch has one it gives NULL, which turns into an
    // invalid date, meaning no lock.
    if (filial.isEmpty())
        return conexao.scalar(QStringLiteral("SELECT MAX(TRAVAFISCAL) FROM EMPRESA")).toDate();
    return lock::LeTravaFiscal(conexao, filial);
}

AjustesFiscais AjustesAplicaveis(const AjustesFiscais& ajustes, const QDate& trava)
{
    AjustesFiscais aplicaveis;
    // Without a valid lock everything passes. With one, an adjustment lacking a valid date is held
    // back, and so is one dated on the lock day itself.
    for (const AjusteFiscal& a : ajustes)
        if (!trava.isValid() || (a.data.isValid() && a.data > trava))
            aplicaveis << a;
    return aplicaveis;
}

int AplicaAjustes(db::Connection& conexao, const AjustesFiscais& ajustes, const QDate& trava)
{
    const AjustesFiscais aplicaveis = AjustesAplicaveis(ajustes, trava);
    db::Transaction t(conexao);
    for (const AjusteFiscal& a : aplicaveis) {
        a.aplica(conexao, trava);
        Bib::GravaLogUS(conexao, QStringLiteral("AjFiscal"), QString(), a.nbook, a.nped);
    }
    t.commit();
    return int(aplicaveis.size());
}

} // namespace nvx::fiscal_export
