/*
 * Sorts status codes into cancelled and denied and picks the protocol caption from the result.
 */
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

QString DescricaoProtocolo(bool cancelada, int cStat)
{
    // Cancellation is tested first, so a document marked cancelled gets its caption even with
    // status 301.
    if (cancelada || StatusCancelado(cStat))
        return QString::fromUtf8("PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
    if (StatusDenegado(cStat))
        return QString::fromUtf8("PROTOCOLO DE DENEGAÇÃO DE USO");
    return QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO");
}

} // namespace nvx::danfe
