#include "receivables/bonuscobranca.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/tdm.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "receivables/criterioscobranca.h"

#include <functional>
#include <utility>
#include <vector>

namespace nvx::receivables {

using nvx::core::DM;

namespace {

// The rows of `sql` into `lista` with the fields `extras` added (and UM = 1), each
// row completed by `completa`; answers the sum of the value field `valor`.
Currency Carrega(db::MemDataSet& lista, const QString& sql, const QVariantList& valores, const QString& valor,
                 const std::vector<std::pair<QString, db::FieldType>>& extras,
                 const std::function<void(db::Query&, db::MemDataSet&)>& completa)
{
    db::Query q(&DM->connection());
    PreparaCobranca(q, sql, valores);
    q.open();
    lista.close();
    lista.clearFields();
    for (int i = 0; i < q.fieldCount(); ++i)
        lista.addField(q.field(i).name(), q.field(i).type(), q.field(i).size());
    for (const auto& [nome, tipo] : extras)
        lista.addField(nome, tipo);
    lista.addField(QStringLiteral("UM"), db::FieldType::Integer);
    lista.createDataSet();
    Currency soma;
    lista.appendFrom(q, [&](db::DataSet& linha) {
        if (completa)
            completa(q, lista);
        linha[QStringLiteral("UM")] = 1;
        soma += q[valor].asCurrency();
    });
    lista.first();
    return soma;
}

} // namespace

Currency CarregaBonus(db::MemDataSet& lista, const CriteriosCobranca& c)
{
    const CondicaoCobranca condicao = CondicaoBonus(c);
    return Carrega(lista, SqlBonus(condicao), condicao.valores, QStringLiteral("Vlpgto"),
                   {{QStringLiteral("VlBonus"), db::FieldType::Currency}}, [](db::Query& q, db::MemDataSet& l) {
                       const Currency valor = q[QStringLiteral("Vlpgto")].asCurrency();
                       const double bonus = q[QStringLiteral("Bonus")].isNull() ? 0 : q[QStringLiteral("Bonus")].asFloat();
                       l[QStringLiteral("VlBonus")] = Bib::Arredonda(-2, bonus * valor.toDouble() / 100.0);
                   });
}

Currency CarregaCobrancaAtendente(db::MemDataSet& lista, const CriteriosCobranca& c)
{
    const CondicaoCobranca condicao = CondicaoAtendente(c);
    return Carrega(lista, SqlAtendente(condicao), condicao.valores, QStringLiteral("vlpgto"), {}, {});
}

} // namespace nvx::receivables
