#include "exchange/marketplace/marketplaceschema.h"
#include "platform/db/schema.h"

namespace nvx::exchange::marketplace {

void registerSchema(db::Schema& schema)
{
    // A copy enters stock once: the stock step takes only the copies without this date.
    schema.table("CAD_EV").dateTime("DTESTOQUE");
    // An order's tracking code sent in a batch file: later files leave it out.
    schema.table("CTRPED").dateTime("DTRASTREIOEV");
}

} // namespace nvx::exchange::marketplace
