#pragma once
// A table that refuses every insertion from now on, on either engine, for the tests
// that make one step of a transaction fail half-way; and the refusal taken away.
#include "platform/db/connection.h"

#include <QString>

namespace nvx::testing {

inline void RecusaInsercoes(db::Connection& c, const QString& tabela)
{
    if (c.dialect().isPostgres()) {
        c.exec(QStringLiteral("create or replace function recusa() returns trigger language plpgsql as $$ begin"
                              " raise exception 'recusado'; end $$"));
        c.exec(QStringLiteral("create trigger recusa before insert on %1 for each row execute function recusa()").arg(tabela));
    } else {
        c.exec(QStringLiteral("create trigger recusa before insert on %1 begin select raise(abort, 'recusado'); end")
                   .arg(tabela));
    }
}

inline void LiberaInsercoes(db::Connection& c, const QString& tabela)
{
    c.exec(c.dialect().isPostgres() ? QStringLiteral("drop trigger recusa on %1").arg(tabela)
                                    : QStringLiteral("drop trigger recusa"));
}

} // namespace nvx::testing
