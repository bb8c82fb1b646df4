#include "fiscal/printing/printingschema.h"
#include "platform/db/schema.h"

namespace nvx::fiscal {

void registerPrintingSchema(db::Schema& schema)
{
    // SAT devices and their series per branch.
    schema.table("NVSAT")
        .text("EQUIPAMENTO", 10)
        .text("FILIAL", 3)
        .text("SERIE", 3)
        .index("FILIAL", {"FILIAL"});
}

} // namespace nvx::fiscal
