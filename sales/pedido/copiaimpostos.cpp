#include "sales/pedido/copiaimpostos.h"
#include "core/sistema/tdm.h"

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

} // namespace nvx::sales
