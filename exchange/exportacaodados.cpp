/*
 * Tells whether branch synchronisation is configured and holds the one shared factory slot, made
 * on first use.
 */
#include "exchange/exportacaodados.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

namespace nvx::exchange {

bool ExportacaoDados::TemSinc()
{
    return core::DM && exchange::TemSinc(core::DM->connection());
}

bool TemSinc(db::Connection& conexao)
{
    // The inner limit stops at the first row, so the count is 0 or 1 whatever the table's size.
    return conexao.scalar(QStringLiteral("select count(*) from (select 1 from sincftp limit 1) s")).toInt() > 0;
}

FabricaExportacaoDados& fabricaExportacaoDados()
{
    static FabricaExportacaoDados f;
    return f;
}

} // namespace nvx::exchange
