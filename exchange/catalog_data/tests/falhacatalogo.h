#pragma once
// A failure injected into the catalog data tests: the inserts or updates of a table
// whose new row meets a condition are refused by a trigger, on either engine.
#include "platform/db/connection.h"

namespace nvx::testing {

inline void FalhaCatalogo(db::Connection& c, const QString& tabela, const QString& evento, const QString& condicao)
{
    if (c.dialect().isPostgres()) {
        c.exec(QStringLiteral("create function falha_%1() returns trigger language plpgsql as $$ begin "
                              "if %2 then raise exception 'falha injetada'; end if; return new; end $$")
                   .arg(tabela, condicao));
        c.exec(QStringLiteral("create trigger falha_%1 before %2 on %1 for each row execute function falha_%1()")
                   .arg(tabela, evento));
    } else {
        c.exec(QStringLiteral("create trigger falha_%1 before %2 on %1 when %3 begin select raise(abort, 'falha injetada'); end")
                   .arg(tabela, evento, condicao));
    }
}

inline void RemoveFalhaCatalogo(db::Connection& c, const QString& tabela)
{
    c.exec(QStringLiteral("drop trigger falha_%1").arg(tabela) + (c.dialect().isPostgres() ? QStringLiteral(" on ") + tabela : QString()));
}

} // namespace nvx::testing
