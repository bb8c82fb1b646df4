#include "receivables/bonuscobranca.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/tdm.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"
#include "receivables/criterioscobranca.h"

namespace nvx::receivables {

using nvx::core::DM;

Currency CarregaBonus(db::MemDataSet& lista, const CriteriosCobranca& c)
{
    const CondicaoCobranca condicao = CondicaoBonus(c);
    db::Query q(&DM->connection());
    PreparaCobranca(q, SqlBonus(condicao), condicao.valores);
    q.open();
    lista.close();
    lista.clearFields();
    for (int i = 0; i < q.fieldCount(); ++i)
        lista.addField(q.field(i).name(), q.field(i).type(), q.field(i).size());
    lista.addField(QStringLiteral("VlBonus"), db::FieldType::Currency);
    lista.addField(QStringLiteral("UM"), db::FieldType::Integer);
    lista.createDataSet();
    Currency soma;
    for (q.first(); !q.eof(); q.next()) {
        lista.append();
        for (int i = 0; i < q.fieldCount(); ++i)
            lista.field(i).setValue(q.field(i).value());
        const Currency valor = q[QStringLiteral("Vlpgto")].asCurrency();
        const double bonus = q[QStringLiteral("Bonus")].isNull() ? 0 : q[QStringLiteral("Bonus")].asFloat();
        lista[QStringLiteral("VlBonus")] = Bib::Arredonda(-2, bonus * valor.toDouble() / 100.0);
        lista[QStringLiteral("UM")] = 1;
        lista.post();
        soma += valor;
    }
    lista.first();
    return soma;
}

} // namespace nvx::receivables
