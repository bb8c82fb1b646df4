/*
 * Carries the fiscal columns calculated on the items of AuxPed to their stored movement rows. One
 * column list drives the copy, so a column added to it must exist under the same name in AuxPed
 * and in each movement table written this way.
 */
#include "sales/pedido/copiaimpostos.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"

#include <stdexcept>

namespace nvx::sales {

const QStringList& ColunasImpostosItem()
{
    static const QStringList colunas{
        QStringLiteral("UN"),        QStringLiteral("NCM"),      QStringLiteral("ORIG"),   QStringLiteral("CFOP"),
        QStringLiteral("CST"),       QStringLiteral("BASEICMS"), QStringLiteral("ALIQICMS"), QStringLiteral("VICMS"),
        QStringLiteral("BASEICMSST"), QStringLiteral("MVA"),     QStringLiteral("ALIQICMSST"), QStringLiteral("VST"),
        QStringLiteral("CSTIPI"),    QStringLiteral("BASEIPI"),  QStringLiteral("ALIQIPI"), QStringLiteral("VIPI"),
        QStringLiteral("CSTPIS"),    QStringLiteral("PIS"),      QStringLiteral("VPIS"),   QStringLiteral("CSTCOFINS"),
        QStringLiteral("COFINS"),    QStringLiteral("VCOFINS")};
    return colunas;
}

void CopiaImpostosItem(db::DataSet& movimento)
{
    for (const QString& coluna : ColunasImpostosItem())
        movimento[coluna] = core::DM->AuxPed[coluna].value();
}

void GravaImpostosItens(db::Connection& c, const QString& tabela)
{
    // The table name is put into the SQL text, where it cannot be a bound parameter, so anything
    // but a plain identifier raises before a row is touched.
    if (!db::isPlainIdentifier(tabela))
        throw std::invalid_argument("tabela de itens inválida");
    db::DataSet& itens = core::DM->AuxPed;
    // CopiaImpostosItem reads whichever AuxPed row is current, so this loop must move the dataset
    // itself.
    for (itens.first(); !itens.eof(); itens.next()) {
        db::Query m(&c);
        m.setSql(QStringLiteral("select * from %1 where nreg=:nreg").arg(tabela));
        m.setParam(QStringLiteral("nreg"), itens[QStringLiteral("NREG")].value());
        m.open();
        // An item without a stored row is skipped and the others still go on.
        if (m.eof())
            continue;
        m.edit();
        CopiaImpostosItem(m);
        m.post();
    }
    itens.first();
}

} // namespace nvx::sales
