#include "orders/ordersschema.h"
#include "core/sistema/coreschema.h"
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
        .currency("PRLISTA")
        .currency("PRUNIT")
        .text("PUBLISHER", 6)
        .integer("QTDE")
        .integer("QTPED")
        .text("SUPPLIER", 6)
        .integer("TCONSIG")
        .text("TITLE", 75)
        .text("TPPROD", 3)
        .text("VISPED", 1);

    // Items of supplier orders and of the to-order list (NPED 0).
    core::itensDePedido(schema, "PEDFOR")
        .date("DTPEDORC")
        .text("FILORIGEM", 3)
        .integer("NORC")
        .integer("PRIORI")
        .text("PRODFF", 20);
}

} // namespace nvx::orders
