/*
 * Prepares and fills the shared instalment buffer DM->AxRec. AbreParcelasVazias has to run first,
 * since it turns on cached updates and empties the buffer; AcrescentaParcela then appends one row
 * per call.
 */
#include "invoicing/posterior/bufferparcelas.h"
#include "core/sistema/tdm.h"

namespace nvx::invoicing {

using core::DM;

void AbreParcelasVazias()
{
    db::Query& r = DM->AxRec;
    r.close();
    r.setCachedUpdates(true);
    r.setFilter(QStringLiteral("grupo<3"));
    // Filtering stays off while the rows are dropped, so that those with grupo 3 or more go too.
    r.setFiltered(false);
    r.open();
    // Whatever the work table holds is not this operation's: the rows go from the
    // cache only.
    const auto bloqueio = r.beforeInsert;
    while (!r.isEmpty()) {
        r.first();
        r.remove();
    }
    r.beforeInsert = bloqueio;
    r.setFiltered(true);
}

void AcrescentaParcela(qint64 nreg, int nped, const QString& tipo, const QDate& vencto, double valor,
                       const QString& conta, int grupo, const QString& ndocto, int juros)
{
    db::Query& r = DM->AxRec;
    const auto bloqueio = r.beforeInsert;
    // The insert hook is lifted for the append alone and is back before the fields are filled.
    r.beforeInsert = nullptr;
    r.append();
    r.beforeInsert = bloqueio;
    r[QStringLiteral("NREG")] = nreg;
    r[QStringLiteral("NPED")] = nped;
    r[QStringLiteral("TIPO")] = tipo;
    r[QStringLiteral("DTVENCTO")] = vencto;
    r[QStringLiteral("VALOR")] = valor;
    r[QStringLiteral("CONTA")] = conta;
    r[QStringLiteral("GRUPO")] = grupo;
    r[QStringLiteral("NDOCTO")] = ndocto;
    r[QStringLiteral("JUROS")] = juros;
    r.post();
}

} // namespace nvx::invoicing
