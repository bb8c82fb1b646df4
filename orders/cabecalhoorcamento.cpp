/*
 * Changes a few columns of one CTRPED row per call. The public functions each pass a SET list and
 * its values to one local builder, which appends the server clock, ATUALIZAR='S' and the key, runs
 * the UPDATE and returns whether it touched a row.
 */
#include "orders/cabecalhoorcamento.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

#include <QVariantList>
#include <stdexcept>

namespace nvx::orders {

using nvx::core::DM;

namespace {

// One header write: `colunas` ("COL=?, ...") with `valores`, the stamp, then the key and
// the extra condition's values.
bool atualiza(const QString& colunas, QVariantList valores, int nped, const QString& condicao = {},
              const QVariantList& valoresCondicao = {})
{
    valores << Bib::DataHoraServidor() << nped;
    valores << valoresCondicao;
    return DM->connection().exec(QStringLiteral("UPDATE CTRPED SET ") + colunas
                                     + QStringLiteral(", DTATUAL=?, ATUALIZAR='S' WHERE NPED=?") + condicao,
                                 valores)
           > 0;
}

} // namespace

bool GravaObsOrcamento(int nped, const QString& obs)
{
    return atualiza(QStringLiteral("OBS=?"), {obs}, nped);
}

bool GravaEntregaOrcamento(int nped, int entrega)
{
    return atualiza(QStringLiteral("ENTREGA=?"), {entrega}, nped);
}

bool GravaFreteOrcamento(int nped, const QString& transp, Currency lido, Currency novo)
{
    if (novo.raw() < 0)
        throw std::invalid_argument("O valor do frete não pode ser negativo.");
    // With 10.00 read and 15.00 new, VLPED moves by +5.00. Adding the difference in SQL keeps
    // whatever else changed in the total meanwhile, and the VLOUTROS condition stops the same
    // difference from being added twice.
    const Currency diferenca = novo - lido;
    return atualiza(QStringLiteral("TRANSP=?, VLOUTROS=?, VLPED=COALESCE(VLPED,0)+?"),
                    {transp, QVariant::fromValue(novo), QVariant::fromValue(diferenca)}, nped,
                    QStringLiteral(" AND ABS(COALESCE(VLOUTROS,0)-?)<0.00005"), {QVariant::fromValue(lido)});
}

} // namespace nvx::orders
