#include "fiscal/printing/danfe/situacoesdocumento.h"

#include "fiscal/nfe_services/tnvnfe.h"

namespace nvx::danfe {

bool StatusCancelado(int cStat)
{
    return nfe::TNvNFe::CstatCancelada(cStat);
}

bool StatusDenegado(int cStat)
{
    return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303;
}

} // namespace nvx::danfe
