#include "app/registro.h"
#include "cash/cashschema.h"
#include "catalog/catalogschema.h"
#include "consignment/consignmentschema.h"
#include "core/coreschema.h"
#include "exchange/exchangeschema.h"
#include "fiscal/printing/printingschema.h"
#include "fiscal_export/fiscalexportschema.h"
#include "invoicing/invoicingschema.h"
#include "orders/ordersschema.h"
#include "parties/partiesschema.h"
#include "receivables/receivablesschema.h"
#include "sales/salesschema.h"
#include "shipping/shippingschema.h"
#include "stock/stockschema.h"

namespace nvx {

void registraEsquemas(db::Schema& schema)
{
    core::registerSchema(schema);
    catalog::registerSchema(schema);
    parties::registerSchema(schema);
    sales::registerSchema(schema);
    fiscal::registerPrintingSchema(schema);
    invoicing::registerSchema(schema);
    receivables::registerSchema(schema);
    orders::registerSchema(schema);
    stock::registerSchema(schema);
    consignment::registerSchema(schema);
    cash::registerSchema(schema);
    shipping::registerSchema(schema);
    exchange::registerSchema(schema);
    fiscal_export::registerSchema(schema);
}

} // namespace nvx
