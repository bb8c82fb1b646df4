/*
 * Opening only resolves the queue name and keeps no connection; each write then submits its own
 * job to that name. So abrir() must succeed before escrever(), and a default queue changed later
 * goes unnoticed until the next abrir().
 */
#include "platform/device/cupstransport.h"

#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"

namespace nvx::device {

void CupsTransport::abrir(int timeoutMs)
{
    if (fila_.isEmpty()) {
        resolvida_ = cupsFilaPadrao(timeoutMs);
        if (resolvida_.isEmpty())
            throw ENvDevice(u8("Nenhuma impressora padrão definida (porta %1)").arg(porta_));
        return;
    }
    resolvida_ = procuraFilaCups(fila_, timeoutMs);
    if (resolvida_.isEmpty())
        throw ENvDevice(u8("Impressora não encontrada [%1]").arg(fila_));
}

void CupsTransport::escrever(const QByteArray& dados, int timeoutMs)
{
    enviaTrabalhoRaw(porta_, resolvida_, titulo_, dados, timeoutMs);
}

} // namespace nvx::device
