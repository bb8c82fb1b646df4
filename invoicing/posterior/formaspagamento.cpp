/*
 * Loads the payment forms into a hash keyed by trimmed code, and positions the shared FPG table on
 * one code.
 */
#include "invoicing/posterior/formaspagamento.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"

#include <QSqlQuery>

namespace nvx::invoicing {

FormasPagamento::FormasPagamento()
{
    QSqlQuery& q = core::DM->connection().select(QStringLiteral("select codigo, nome, dc, ctarec, conta from fpg"));
    while (q.next()) {
        // The struct holds conta before ctarec, so column 4 is read ahead of column 3.
        FormaPagamento f{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), q.value(4).toString().trimmed(), q.value(3).toBool()};
        // A repeated code keeps the last row read.
        formas_.insert(f.codigo, f);
    }
    q.finish();
}

void PosicionaFormaPagamento(const QString& codigo)
{
    db::Table& fpg = core::DM->FPG;
    if (!fpg.active())
        fpg.open();
    fpg.locate(QStringLiteral("CODIGO"), codigo.trimmed());
}

} // namespace nvx::invoicing
