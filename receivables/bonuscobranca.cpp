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

// Opens `q` on `sql` and makes `lista` empty with its columns, the fields `extras`
// and UM (1 on every row, to count them).
void abreLista(db::Query& q, db::MemDataSet& lista, const QString& sql, const QVariantList& valores,
               const std::vector<std::pair<QString, db::FieldType>>& extras)
{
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
}

// The rows of `q` into `lista`, each completed by `completa` (when given) and UM = 1;
// answers the sum of the value field `valor`. The fields are found once, not per row.
Currency copia(db::Query& q, db::MemDataSet& lista, const QString& valor, const std::function<void()>& completa = {})
{
    const db::Field& vl = q.fieldByName(valor);
    db::Field& um = lista.fieldByName(QStringLiteral("UM"));
    const QVariant umValor(1);
    Currency soma;
    lista.appendFrom(q, [&](db::DataSet&) {
        if (completa)
            completa();
        um.setValue(umValor);
        soma += vl.asCurrency();
    });
    lista.first();
    return soma;
}

} // namespace

Currency CarregaBonus(db::MemDataSet& lista, const CriteriosCobranca& c)
{
    const CondicaoCobranca condicao = CondicaoBonus(c);
    db::Query q(&DM->connection());
    abreLista(q, lista, SqlBonus(condicao), condicao.valores, {{QStringLiteral("VlBonus"), db::FieldType::Currency}});
    const db::Field& vlpgto = q.fieldByName(QStringLiteral("Vlpgto"));
    const db::Field& bonus = q.fieldByName(QStringLiteral("Bonus"));
    db::Field& vlBonus = lista.fieldByName(QStringLiteral("VlBonus"));
    return copia(q, lista, QStringLiteral("Vlpgto"), [&] {
        const QVariant b = bonus.value();
        const double taxa = b.isNull() || !b.isValid() ? 0 : db::Field::toDouble(b);
        vlBonus.setValue(Bib::Arredonda(-2, taxa * vlpgto.asCurrency().toDouble() / 100.0));
    });
}

Currency CarregaCobrancaAtendente(db::MemDataSet& lista, const CriteriosCobranca& c)
{
    const CondicaoCobranca condicao = CondicaoAtendente(c);
    db::Query q(&DM->connection());
    abreLista(q, lista, SqlAtendente(condicao), condicao.valores, {});
    return copia(q, lista, QStringLiteral("vlpgto"));
}

} // namespace nvx::receivables
