#pragma once
#include "platform/db/query.h"

#include <vector>

namespace nvx::core {

// A query whose posted edits, inserts and deletes wait in memory, in the order
// they were made, until grava() writes them all in one transaction; closing or
// reopening the query forgets them.
class ConsultaEmLote : public db::Query {
public:
    using db::Query::Query;

    bool pendente() const { return !pendentes_.empty(); }
    // Writes the waiting changes; on failure none of them is kept in the database,
    // and they still wait.
    void grava();

protected:
    void doClose() override;
    void doInsert(QVariantList& values) override;
    void doUpdate(const QVariantList& before, QVariantList& after) override;
    void doDelete(const QVariantList& values) override;

private:
    enum class Tipo { Inclusao, Alteracao, Exclusao };
    struct Mudanca {
        Tipo tipo;
        QVariantList antes;
        QVariantList depois;
    };
    std::vector<Mudanca> pendentes_;
};

} // namespace nvx::core
