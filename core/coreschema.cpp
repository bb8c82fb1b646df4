/*
 * Declares the table AXLKP and its text columns on the schema object it is handed, as one chain of
 * calls.
 */
#include "core/coreschema.h"
#include "platform/db/schema.h"

namespace nvx::core {

// Works only on the caller's schema and keeps nothing itself. The whole table is a single
// statement, so a new column has to be chained in before the closing semicolon.
void registerSchema(db::Schema& schema)
{
    // The one scratch row behind the lookup combo boxes of the filter screens.
    schema.table(QStringLiteral("AXLKP"))
        .text(QStringLiteral("FILIAL"), 3)
        .text(QStringLiteral("CLIFORN"), 8)
        .text(QStringLiteral("FORNEC"), 8)
        .text(QStringLiteral("TRANSP"), 5)
        .text(QStringLiteral("VENDEDOR"), 10)
        .text(QStringLiteral("EVENTO"), 6)
        .text(QStringLiteral("BANCO"), 3)
        .text(QStringLiteral("CONTA"), 15)
        .text(QStringLiteral("FPG"), 2)
        .text(QStringLiteral("FPG2"), 2)
        .text(QStringLiteral("CIDADE"), 60)
        .text(QStringLiteral("UF"), 2)
        .text(QStringLiteral("ESPEC"), 3)
        .text(QStringLiteral("SECAO"), 3)
        .text(QStringLiteral("SETBOL"), 3)
        .text(QStringLiteral("TPCLI"), 3)
        .text(QStringLiteral("USUARIO"), 10);
}

} // namespace nvx::core
