/*
 * Spreads marked customers over the collection agents in turn and saves the resulting links.
 * DistribuiAtendentes works in memory alone; GravaVinculos first reduces the rows to one per
 * customer, then updates, inside one transaction, those whose agent differs from the one read.
 */
#include "receivables/vinculacaocobranca.h"
#include "receivables/criterioscobranca.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace nvx::receivables {

std::vector<QString> DistribuiAtendentes(const std::vector<bool>& marcadas, const std::vector<QString>& atual,
                                         const QStringList& atendentes)
{
    if (atendentes.isEmpty())
        return {};
    std::vector<QString> r = atual;
    r.resize(marcadas.size());
    int proximo = 0;
    for (size_t i = 0; i < marcadas.size(); ++i) {
        if (!marcadas[i])
            continue;
        r[i] = atendentes.at(proximo);
        // With agents A and B and rows marked yes, no, yes, yes, the marked rows get A, B and A.
        proximo = (proximo + 1) % int(atendentes.size());
    }
    return r;
}

int GravaVinculos(db::Connection& c, const std::vector<VinculoCliente>& linhas)
{
    // The last agent of each customer, in the order of its first row.
    QStringList ordem;
    QHash<QString, VinculoCliente> porCliente;
    for (const VinculoCliente& v : linhas) {
        if (v.novo.trimmed().isEmpty())
            continue;
        if (!porCliente.contains(v.codigo))
            ordem << v.codigo;
        // Replaces the customer's earlier row, so `lido` and `novo` both come from its last row
        // that has an agent.
        porCliente.insert(v.codigo, v);
    }
    int alterados = 0;
    db::Transaction t(c);
    for (const QString& codigo : ordem) {
        const VinculoCliente& v = porCliente.value(codigo);
        if (v.novo.trimmed() == v.lido.trimmed())
            continue;
        // The where clause repeats the agent read, a null counting as empty. No row updated means
        // the customer no longer matches, and only that is counted.
        if (c.exec(QStringLiteral("update cliforn set at_cobranca=? where codigo=? and tipo='C'"
                                  " and coalesce(at_cobranca,'')=?"),
                   {v.novo.trimmed(), codigo, CodigoLido(v.lido)})
            == 0)
            ++alterados;
    }
    t.commit();
    return alterados;
}

} // namespace nvx::receivables
