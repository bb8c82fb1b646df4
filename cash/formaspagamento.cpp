/*
 * Checks the user's right before touching the database, then deletes the payment form in one
 * statement whose row count gives the answer.
 */
#include "cash/formaspagamento.h"
#include "cash/fechamentocaixa.h"
#include "core/admin/direitos.h"
#include "platform/db/connection.h"

namespace nvx::cash {

bool ExcluiFormaPagamento(db::Connection& c, const QString& codigo)
{
    if (!core::TemDireitoSuporte())
        throw RecusaCaixa(QStringLiteral("Usuário sem permissão para esta rotina."));
    const QString f = codigo.trimmed();
    // The trimmed code is bound once per placeholder; no row deleted gives false.
    return c.exec(QStringLiteral("delete from fpg where codigo=?"
                                 " and not exists (select 1 from ctr where fpg=?)"
                                 " and not exists (select 1 from caixa where fpg=?)"
                                 " and not exists (select 1 from cliforn where tipo in ('F','C') and fpg=?)"),
                  {f, f, f, f})
           == 1;
}

} // namespace nvx::cash
