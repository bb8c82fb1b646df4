#pragma once
#include <QString>
#include <QtGlobal>

namespace nvx::core {

// The workstation key: a 32-bit number taken from the machine id (the first eight
// hexadecimal digits of /etc/machine-id, or of the file given), 0 when none can be
// read. Stored and compared as its unsigned decimal text (CFG.NROHD).
quint32 PegaNrHD();
quint32 PegaNrHD(const QString& machineIdFile);
inline QString textoNrHD(quint32 key) { return QString::number(key); }

} // namespace nvx::core
