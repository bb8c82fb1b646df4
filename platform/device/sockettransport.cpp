/*
 * Connects to a host by trying its resolved addresses in turn on non-blocking sockets until one
 * accepts. One deadline, started after the name lookup, covers the whole list, and the socket that
 * connects stays in fd_. When none accepts, a timeout on one address is reported ahead of
 * another's refusal.
 */
#include "platform/device/sockettransport.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nvx::device {

void SocketTransport::abrir(int timeoutMs)
{
    socket_ = true;
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const QByteArray servico = QByteArray::number(portaTcp_);
    if (::getaddrinfo(host_.toUtf8().constData(), servico.constData(), &dica, &lista) != 0 || !lista)
        throw ENvDevice(u8("Endereço %1 não encontrado (porta %2)").arg(host_, porta_));

    QDeadlineTimer prazo(timeoutMs);
    int erro = ECONNREFUSED;
    bool esgotado = false;
    for (addrinfo* a = lista; a && fd_ < 0; a = a->ai_next) {
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) {
            erro = errno;
            continue;
        }
        if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0)
            break;
        // The connection is still being made: poll reports the socket ready once it succeeds or
        // fails, and SO_ERROR tells which.
        if (errno == EINPROGRESS) {
            pollfd p{fd_, POLLOUT, 0};
            int r;
            // A signal restarts the wait with only the time that is left.
            while ((r = ::poll(&p, 1, int(prazo.remainingTime()))) < 0 && errno == EINTR) {
            }
            if (r > 0) {
                int so = 0;
                socklen_t len = sizeof so;
                ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &so, &len);
                if (so == 0)
                    break;
                erro = so;
            } else {
                esgotado = true;
            }
        } else {
            erro = errno;
        }
        ::close(fd_);
        // The loop tries the next address only while fd_ is negative, and a closed descriptor must
        // not be left behind.
        fd_ = -1;
    }
    ::freeaddrinfo(lista);
    if (fd_ >= 0)
        return;
    if (esgotado)
        throw ENvDevice(u8("Tempo esgotado ao conectar na porta %1").arg(porta_));
    falha(u8("conectar na porta"), erro);
}

} // namespace nvx::device
