/*
 * Moves bytes over a descriptor that a derived class opens and this class closes. Reads and writes
 * first wait in espera() for readiness, and system errors become exceptions through falha(). A
 * value of -1 in fd_ marks the port as closed.
 */
#include "platform/device/fdtransport.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nvx::device {

FdTransport::~FdTransport()
{
    // Named with its class because virtual dispatch no longer reaches a derived override during
    // destruction.
    FdTransport::fechar();
}

void FdTransport::fechar()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second call harmless: the old number could by then belong to another open file.
    fd_ = -1;
}

bool FdTransport::espera(short eventos, int timeoutMs)
{
    // Set once, so waits resumed after a signal use only the time left. Negative input becomes 0,
    // since poll() would take it as no limit.
    QDeadlineTimer prazo(std::max(0, timeoutMs));
    for (;;) {
        pollfd p{fd_, eventos, 0};
        const int r = ::poll(&p, 1, int(prazo.remainingTime()));
        if (r > 0) {
            if (p.revents & (POLLERR | POLLNVAL))
                falha(u8("comunicar com a porta"), EIO);
            return true;
        }
        if (r == 0)
            return false;
        if (errno != EINTR)
            falha(u8("comunicar com a porta"), errno);
    }
}

void FdTransport::falha(const QString& acao, int erro) const
{
    throw ENvDevice(u8("Erro ao %1 %2: %3").arg(acao, porta_, descricaoErro(erro)));
}

void FdTransport::escrever(const QByteArray& dados, int timeoutMs)
{
    if (fd_ < 0)
        throw ENvDevice(u8("Porta %1 não está aberta").arg(porta_));
    // One deadline covers the whole buffer: after a partial write, the next wait gets only what
    // remains of it.
    QDeadlineTimer prazo(timeoutMs);
    qsizetype feito = 0;
    while (feito < dados.size()) {
        if (!espera(POLLOUT, int(prazo.remainingTime())))
            throw ENvDevice(u8("Tempo esgotado ao enviar dados para a porta %1").arg(porta_));
        const char* p = dados.constData() + feito;
        const size_t resta = size_t(dados.size() - feito);
        const ssize_t n = socket_ ? ::send(fd_, p, resta, MSG_NOSIGNAL) : ::write(fd_, p, resta);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            falha(u8("enviar dados para a porta"), errno);
        }
        feito += n;
    }
}

QByteArray FdTransport::ler(int max, int esperaMs)
{
    if (fd_ < 0 || max <= 0 || !espera(POLLIN, esperaMs))
        return {};
    QByteArray buf(max, '\0');
    const ssize_t n = ::read(fd_, buf.data(), size_t(max));
    if (n < 0) {
        // Readiness can prove false by the time of the read; that counts as nothing received, not
        // as a failure.
        if (errno == EAGAIN || errno == EINTR)
            return {};
        falha(u8("ler da porta"), errno);
    }
    if (n == 0) // the peer closed: nothing more will come
        throw ENvDevice(u8("A porta %1 foi fechada pelo dispositivo").arg(porta_));
    buf.resize(n);
    return buf;
}

void FdTransport::limpaEntrada()
{
    // A zero wait only takes what has already arrived.
    while (fd_ >= 0 && espera(POLLIN, 0)) {
        char buf[256];
        if (::read(fd_, buf, sizeof buf) <= 0)
            break;
    }
}

} // namespace nvx::device
