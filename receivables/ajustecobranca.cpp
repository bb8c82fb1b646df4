/*
 * Writes a list of adjustments to movfin in one transaction, committed after the last. An update
 * matches its row only while the stored code and bonus are still those read earlier, the bonus to
 * within 0.00005.
 */
#include "receivables/ajustecobranca.h"
#include "receivables/criterioscobranca.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::receivables {

int GravaAjustes(db::Connection& c, const std::vector<AjusteParcela>& ajustes)
{
    int alterados = 0;
    db::Transaction t(c);
    for (const AjusteParcela& a : ajustes) {
        if (c.exec(QStringLiteral("update movfin set at_cobranca=?, bonus_cobranca=? where nreg=?"
                                  " and coalesce(at_cobranca,'')=? and abs(coalesce(bonus_cobranca,0)-?)<0.00005"),
                   {a.atNovo.trimmed(), a.bonusNovo, a.nreg, CodigoLido(a.atLido), a.bonusLido})
            == 0)
            ++alterados;
    }
    t.commit();
    return alterados;
}

} // namespace nvx::receivables
