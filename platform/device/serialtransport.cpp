/*
 * Opens a serial device and puts it in raw mode with the speed, framing and flow control taken
 * from the port's settings. The settings go onto a descriptor that is already open, so a failure
 * at that stage closes it before the error is thrown. The descriptor is shared with the base
 * class, which also takes part in clearing the input.
 */
#include "platform/device/serialtransport.h"

#include "platform/base/utf8.h"
#include "platform/device/enverror.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace nvx::device {

namespace {

speed_t velocidade(int v)
{
    switch (v) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

} // namespace

void SerialTransport::abrir(int)
{
    // B0 marks a speed with no constant, such as 14400, and is refused before there is a
    // descriptor to close.
    const speed_t v = velocidade(config_.velocidade);
    if (v == B0)
        throw ENvDevice(u8("Velocidade %1 não suportada na porta %2").arg(config_.velocidade).arg(porta_));
    fd_ = ::open(caminho_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        falha(u8("abrir a porta"), errno);
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        // fechar() may change errno, so the cause is kept first.
        const int e = errno;
        fechar();
        falha(u8("configurar a porta"), e);
    }
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, v);
    ::cfsetospeed(&t, v);
    // The size bits are cleared first because CS7 merged into the CS8 left by cfmakeraw would
    // still read as CS8.
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag |= config_.bitsDados == 5 ? CS5 : config_.bitsDados == 6 ? CS6 : config_.bitsDados == 7 ? CS7 : CS8;
    if (config_.paridade != Paridade::Nenhuma)
        t.c_cflag |= PARENB | (config_.paridade == Paridade::Impar ? PARODD : 0);
    if (config_.bitsParada == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (config_.fluxo == ControleFluxo::Hardware)
        t.c_cflag |= CRTSCTS;
    else if (config_.fluxo == ControleFluxo::Software)
        t.c_iflag |= IXON | IXOFF;
    // With both at zero a read returns at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        const int e = errno;
        fechar();
        falha(u8("configurar a porta"), e);
    }
}

void SerialTransport::limpaEntrada()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
    FdTransport::limpaEntrada();
}

} // namespace nvx::device
