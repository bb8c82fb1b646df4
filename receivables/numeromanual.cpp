/*
 * Stores a hand-typed bank number on one instalment unless another title already holds it. The
 * lock, the duplicate count and the write must stay in this order inside one transaction.
 */
#include "receivables/numeromanual.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/utilboletos.h"

namespace nvx::receivables {

NumeroManual GravaNumeroManual(nvx::db::Connection& c, TFrmUtilBoletos& boletos, const TituloBoleto& t,
                               const QString& filial)
{
    nvx::db::Transaction tr(c);
    // Two workstations typing one number for two titles meet at this lock.
    c.exec(QStringLiteral("update configbol set codigo=codigo where codigo=? and filial=?"), {t.BANCO, filial});
    // The title's own row is left out by nreg, so saving its present number again is not taken for
    // a duplicate.
    if (c.scalar(QStringLiteral("select count(*) from movfin where nrobanco=? and banco=? and nreg<>?"),
                 {t.NROBANCO, t.BANCO, t.NREG})
            .toInt()
        > 0)
        return NumeroManual::JaUsado;
    if (!boletos.GravaBoleto(t.NROBANCO, t.NDOCTO, t.COMPL, t.BANCO, t.CONTA, t.DESCRICAO, QString::number(t.NREG)))
        return NumeroManual::Falhou;
    tr.commit();
    return NumeroManual::Gravado;
}

} // namespace nvx::receivables
