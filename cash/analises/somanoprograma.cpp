/*
 * Builds the SQL pieces and bound values that let a report add up item rows itself. The headers'
 * FROM item and order-number bounds, and the table made from a JSON list of codes, follow the
 * connection's dialect. The list's text and its value come from separate functions and must be
 * bound under the same parameter name.
 */
#include "cash/analises/somanoprograma.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/forwardreader.h"
#include "platform/base/currency.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace nvx::cash {

PedidosEmOrdem PedidosDoPeriodoEmOrdem(const db::Connection& conn, const FiltroVendas& filtro)
{
    if (conn.dialect().isPostgres())
        return {QStringLiteral("CTR"), {}};
    // The same half-open window as the kind's condition; the order numbers of every
    // header in it lie between these two, whatever the branch or operation.
    const QString periodo = QStringLiteral(" FROM CTR WHERE CTR.DTPED >= :FV_FAIXA_INICIO AND CTR.DTPED < :FV_FAIXA_FIM)");
    PedidosEmOrdem r;
    // NOT INDEXED applies to this outer CTR only; the two subqueries below name CTR without it and
    // may still use the date index.
    r.de = QStringLiteral("CTR NOT INDEXED");
    r.faixa.sql = QStringLiteral("CTR.NPED >= (SELECT MIN(CTR.NPED)") + periodo + QStringLiteral(" AND CTR.NPED <= (SELECT MAX(CTR.NPED)") + periodo;
    // A period from 1 to 31 March binds 1 March 00:00 and 1 April 00:00, so orders of any hour on
    // the 31st count. With no header in it, MIN and MAX are null and no row passes.
    r.faixa.valores = {{QStringLiteral("FV_FAIXA_INICIO"), QDateTime(filtro.criterios().inicio, QTime(0, 0))},
                       {QStringLiteral("FV_FAIXA_FIM"), QDateTime(filtro.criterios().fim.addDays(1), QTime(0, 0))}};
    return r;
}

QString TabelaDeCodigos(const db::Connection& conn, const QString& parametro)
{
    // WITH ORDINALITY counts from 1 and json_each keys an array from 0, hence the minus 1.
    if (conn.dialect().isPostgres())
        return QStringLiteral("(SELECT T.N - 1 AS N, T.VALUE FROM json_array_elements_text(cast(:%1 as json))"
                              " WITH ORDINALITY AS T(VALUE, N)) J")
            .arg(parametro);
    return QStringLiteral("(SELECT key AS N, value AS VALUE FROM json_each(:%1)) J").arg(parametro);
}

QString ValorDosCodigos(const QStringList& codigos)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codigos)).toJson(QJsonDocument::Compact));
}

qint64 DinheiroLido(const db::ForwardRow& r, int coluna)
{
    return Currency::fromDouble(r.number(coluna)).raw(); // a null reads as 0
}

} // namespace nvx::cash
