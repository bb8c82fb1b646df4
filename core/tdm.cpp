#include "core/tdm.h"

namespace nvx::core {

TDM* DM = nullptr;

TDM::TDM(db::Connection& connection) : Tab(&connection), Aux(&connection), AxLkp(&connection), conn_(connection)
{
    AxLkp.setSql(QStringLiteral("select * from Axlkp"));
}

} // namespace nvx::core
