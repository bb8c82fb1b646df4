#include "fiscal_export/fiscalexportschema.h"
#include "platform/db/schema.h"

namespace nvx::fiscal_export {

void registerSchema(db::Schema& schema)
{
    // Work table of the fiscal invoice reports.
    schema.table("AXRELNF")
        .currency("BASEICMS")
        .currency("BASEICMSST")
        .text("CGC", 18)
        .text("CLIFORN", 8)
        .text("CODFISCAL", 4)
        .date("DTCAD")
        .date("DTEMISSAO")
        .text("ES", 1)
        .text("FJ", 1)
        .currency("IMPICMS")
        .currency("IMPICMSST")
        .currency("IMPIPI")
        .text("INSCR", 18)
        .text("NATOP", 50)
        .integer("NF")
        .text("NOME", 70)
        .text("RAZSOCIAL", 70)
        .text("SERIE", 3)
        .text("TPNF", 2)
        .text("UF", 2)
        .currency("VLCONTABIL")
        .currency("VLFRETE");

    // The ICMS credit balance to carry (E110's VL_SLD_CREDOR_TRANSPORTAR) of each month's
    // SPED Fiscal file kept, per branch ("" for every branch together) and "yyyymm":
    // the next month's file starts from it.
    schema.table("SPED_SALDOICMS")
        .text("FILIAL", 3)
        .text("ANOMES", 6)
        .currency("SLDCREDOR")
        .dateTime("DTGERACAO")
        .text("USUARIO", 30)
        .primaryKey({"FILIAL", "ANOMES"});
}

} // namespace nvx::fiscal_export
