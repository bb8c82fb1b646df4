/*
 * Turns the workstation's label printer setting into a device port: text the port parser
 * recognises is returned trimmed, and other text becomes the name of a raw print queue.
 */
#include "shipping/labels/portaimpressora.h"
#include "platform/device/enverror.h"
#include "core/sistema/principal.h"
#include "platform/base/utf8.h"
#include "platform/device/porta.h"
#include "shipping/labels/envetq.h"

namespace nvx::labels {

QString PortaImpressora(const QString& impressora)
{
    const QString nome = impressora.trimmed();
    try {
        const device::Porta p = device::analisaPorta(nome);
        if (p.tipo != device::TNvDeviceType::dtDesconhecido && p.tipo != device::TNvDeviceType::dtNenhum)
            return nome;
    } catch (const device::ENvDevice&) {
        // Not a port that can be read: taken as the name of a printer.
    }
    return QStringLiteral("RAW:") + nome;
}

QString PortaEtiquetas()
{
    const QString nome = core::principal().vImpEtiq.trimmed();
    // Since `nome` is empty here, the message ends in "[]".
    if (nome.isEmpty())
        throw ENvETQ(u8("Impressora não encontrada [%1]").arg(nome));
    return PortaImpressora(nome);
}

} // namespace nvx::labels
