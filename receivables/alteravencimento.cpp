/*
 * Moves the due dates of a list of titles as a whole or not at all, answering a message for the
 * user instead of raising when a title cannot be moved.
 */
#include "receivables/alteravencimento.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::receivables {

QString GravaNovosVencimentos(db::Connection& conn, const std::vector<NovoVencimento>& titulos)
{
    // The whole list is checked before the transaction opens, so one registered boleto refuses the
    // others too.
    for (const NovoVencimento& t : titulos)
        if (t.remBanco)
            return QStringLiteral("O boleto %1 já está registrado no banco. Altere o vencimento pela Renegociação, que emite novo boleto.")
                .arg(t.nrobanco.trimmed());
    db::Transaction tr(conn);
    for (const NovoVencimento& t : titulos) {
        // Only while another workstation has not changed, settled or registered it.
        const int n = conn.exec(QStringLiteral("update movfin set dtvencto=?, dtpgto=?, ret=0, rem=0 where nreg=? and dtpgto=? "
                                               "and baixa='N' and (rem_banco is null or rem_banco=?)"),
                                {t.novo, t.novo, t.nreg, t.lido, false});
        // No row matches once the title differs from what was read; the rollback also undoes the
        // titles already updated.
        if (n != 1) {
            tr.rollback();
            return QStringLiteral("Um dos títulos foi alterado em outra estação. Filtre novamente.");
        }
    }
    tr.commit();
    return QString();
}

} // namespace nvx::receivables
