/*
 * Two lookups by state: the rate comes from TABICMS through a query on each call, the MVA from the
 * row Tipo_Produto stands on at that moment. The caller must therefore have placed that table on
 * the wanted product type before asking for the MVA, as nothing here moves it.
 */
#include "sales/pedido/aliquotas.h"
#include "core/bib/bib_estados.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"


namespace nvx::sales {

namespace {

using core::DM;

QString estadoDaFilial()
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select ESTADO from EMPRESA where FILIAL=:filial"));
    q.setParam(QStringLiteral("filial"), core::Principal::instance().vFilial);
    q.open();
    // A branch without a row in EMPRESA gives an empty state, and the rate is then looked up under
    // that empty code.
    return q.eof() ? QString() : q[QStringLiteral("ESTADO")].asString().trimmed();
}

} // namespace

double AliquotaICMS(const QString& tipo, const QString& uf)
{
    const QString estado = uf.trimmed().isEmpty() ? estadoDaFilial() : uf.trimmed();
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select ALIQ, ALIQINT from TABICMS where CODIGO=:codigo"));
    q.setParam(QStringLiteral("codigo"), estado);
    q.open();
    if (q.eof())
        return 0;
    // The comparison is exact: "interna" in lower case takes ALIQ.
    return q[tipo == QLatin1String("Interna") ? QStringLiteral("ALIQINT") : QStringLiteral("ALIQ")].asFloat();
}

double MVAEstado(const QString& uf)
{
    // The match against the list is case-sensitive, so " sp " must become "SP" first.
    const QString estado = uf.trimmed().toUpper();
    if (estado.isEmpty() || estado == QLatin1String("EX"))
        return 0;
    // Each of the 27 states has its MVA_ column on TIPO_PRODUTO; the column name is
    // taken from the list, never from the text given.
    for (const char* e : Bib::Estados)
        if (estado == QLatin1String(e))
            return DM->Tipo_Produto[QStringLiteral("MVA_") + QLatin1String(e)].asFloat();
    throw db::DbError(db::DbError::Kind::FieldNotFound,
                      QStringLiteral("O estado \"%1\" não tem MVA no tipo de produto.").arg(estado));
}

} // namespace nvx::sales
