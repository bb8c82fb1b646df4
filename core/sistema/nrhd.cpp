/*
 * Reads the workstation key from the file named by NVX_MACHINE_ID_FILE when that is set, with no
 * fallback; otherwise from /etc/machine-id and, if that gives 0, from the D-Bus copy.
 */
#include "core/sistema/nrhd.h"
#include <QFile>

namespace nvx::core {

quint32 PegaNrHD(const QString& machineIdFile)
{
    QFile f(machineIdFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray id = f.read(64).trimmed();
    if (id.size() < 8)
        return 0;
    bool ok = false;
    const quint32 key = id.left(8).toUInt(&ok, 16);
    return ok ? key : 0;
}

quint32 PegaNrHD()
{
    const QString overridden = qEnvironmentVariable("NVX_MACHINE_ID_FILE");
    if (!overridden.isEmpty())
        return PegaNrHD(overridden);
    const quint32 key = PegaNrHD(QStringLiteral("/etc/machine-id"));
    return key ? key : PegaNrHD(QStringLiteral("/var/lib/dbus/machine-id"));
}

} // namespace nvx::core
