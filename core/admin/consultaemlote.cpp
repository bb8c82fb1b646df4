/*
 * Queues a query's posted changes and writes them later, in their original order, within one
 * transaction.
 */
#include "core/admin/consultaemlote.h"

#include "platform/db/transaction.h"

namespace nvx::core {

void ConsultaEmLote::grava()
{
    if (pendentes_.empty())
        return;
    db::Transaction t(*connection());
    for (Mudanca& m : pendentes_) {
        switch (m.tipo) {
        case Tipo::Inclusao:
            // The qualified call reaches the base class's writer; the override would queue the
            // change again.
            db::Query::doInsert(m.depois);
            break;
        case Tipo::Alteracao:
            db::Query::doUpdate(m.antes, m.depois);
            break;
        case Tipo::Exclusao:
            db::Query::doDelete(m.antes);
            break;
        }
    }
    t.commit();
    // Reached only after a successful commit, so an exception leaves the queue intact for another
    // grava().
    pendentes_.clear();
}

void ConsultaEmLote::doClose()
{
    pendentes_.clear();
    db::Query::doClose();
}

void ConsultaEmLote::doInsert(QVariantList& values)
{
    pendentes_.push_back({Tipo::Inclusao, {}, values});
}

void ConsultaEmLote::doUpdate(const QVariantList& before, QVariantList& after)
{
    pendentes_.push_back({Tipo::Alteracao, before, after});
}

void ConsultaEmLote::doDelete(const QVariantList& values)
{
    pendentes_.push_back({Tipo::Exclusao, values, {}});
}

} // namespace nvx::core
