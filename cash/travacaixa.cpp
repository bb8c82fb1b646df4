/*
 * Names the counter row of a branch's register and locks it through Bib::TravaSerie.
 */
#include "cash/travacaixa.h"
#include "core/bib/bib_codigos_novos.h"

namespace nvx::cash {

// The slash keeps pairs apart: branch 1, register 12 gives "CX1/12"; branch 11, register 2 gives
// "CX11/2".
QString SerieCaixa(const QString& filial, const QString& caixa)
{
    return QStringLiteral("CX") + filial.trimmed() + QLatin1Char('/') + caixa.trimmed();
}

qint64 TravaCaixa(db::Connection& conexao, const QString& filial, const QString& caixa)
{
    return Bib::TravaSerie(conexao, SerieCaixa(filial, caixa));
}

} // namespace nvx::cash
