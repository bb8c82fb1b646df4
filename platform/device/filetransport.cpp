/*
 * Opens the path and leaves the descriptor to the base class, which does the transfers.
 */
#include "platform/device/filetransport.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>

namespace nvx::device {

void FileTransport::abrir(int)
{
    if (caminho_.isEmpty())
        throw ENvDevice(u8("Arquivo não informado na porta %1").arg(porta_));
    const QByteArray c = QFile::encodeName(caminho_);
    if (dispositivo_) {
        // Non-blocking, so a full device returns EAGAIN and the base class's write deadline holds.
        // A device that refuses read-write is retried for writing only, with leitura_ left false.
        fd_ = ::open(c.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        leitura_ = fd_ >= 0;
        if (fd_ < 0)
            fd_ = ::open(c.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } else {
        fd_ = ::open(c.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    if (fd_ < 0)
        falha(u8("abrir a porta"), errno);
}

} // namespace nvx::device
