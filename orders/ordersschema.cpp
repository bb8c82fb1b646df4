#include "orders/ordersschema.h"
#include "platform/db/schema.h"

namespace nvx::orders {

void registerSchema(db::Schema& schema)
{
    // Work table of the replenishment analysis of supplier orders.
    schema.table("AXREP")
        .integer("DEVSIMB")
        .text("DI", 1)
        .integer("DISP")
        .text("EDITION", 4)
        .integer("ESTMIN")
        .integer("EV")
        .integer("EXAME")
        .text("FORNEC", 8)
        .text("ISBN1", 13)
        .text("NBOOK", 6)
        .integer("PED")
        .real("PRLISTA")
        .real("PRUNIT")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .integer("QTPED")
        .text("SUPPLIER", 6)
        .integer("TCONSIG")
        .text("TITLE", 75)
        .text("TPPROD", 3)
        .text("VISPED", 1);

    // Items of supplier orders and of the to-order list (NPED 0).
    schema.table("PEDFOR")
        .autoInc("NREG")
        .text("BAIXA", 1)
        .real("DESCONTO")
        .text("DI", 1)
        .date("DTPEDORC")
        .boolean("ENV")
        .text("FILIAL", 3)
        .text("FILORIGEM", 3)
        .text("NBOOK", 6)
        .integer("NORC")
        .integer("NPED")
        .integer("PRIORI")
        .real("PRLISTA")
        .text("PRODFF", 20)
        .real("PRUNIT")
        .integer("QTBAIXA")
        .integer("QTDE")
        .text("SHORTN", 6)
        .real("VLVENDA")
        .primaryKey({"NREG"})
        .index("NPED", {"NPED"})
        .index("NBOOK", {"NBOOK"});
}

} // namespace nvx::orders
