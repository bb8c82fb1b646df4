#pragma once
// A failure injected into the tests of the stock postings: every insert of the
// product into MOVFIL is refused by a trigger, on either engine.
#include "platform/db/connection.h"

namespace nvx::testing {

inline void FalhaItemMovfil(db::Connection& c, const QString& nbook)
{
    if (c.dialect().isPostgres()) {
        c.exec(QStringLiteral("create function falha_movfil() returns trigger language plpgsql as $$ begin "
                              "if new.nbook = '%1' then raise exception 'falha'; end if; return new; end $$")
                   .arg(nbook));
        c.exec(QStringLiteral("create trigger falha_movfil before insert on movfil for each row execute function falha_movfil()"));
    } else {
        c.exec(QStringLiteral("create trigger falha_movfil before insert on movfil when new.nbook = '%1' "
                              "begin select raise(abort, 'falha'); end")
                   .arg(nbook));
    }
}

inline void RemoveFalhaItemMovfil(db::Connection& c)
{
    c.exec(QStringLiteral("drop trigger falha_movfil") + (c.dialect().isPostgres() ? QStringLiteral(" on movfil") : QString()));
}

} // namespace nvx::testing
