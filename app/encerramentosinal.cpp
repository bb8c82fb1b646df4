/*
 * A signal handler writes one byte into a socket pair, and a notifier on the other end lets the Qt
 * loop call quit() outside the handler. The constructor opens the pair before it installs the
 * handlers, and the destructor puts the earlier handlers back before it closes the pair.
 */
#include "app/encerramentosinal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace nvx {

namespace {

// A signal handler may only write to a descriptor: the loop reads the other end.
int canal[2] = {-1, -1};

extern "C" void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(canal[0], &c, 1);
}

const int Sinais[] = {SIGTERM, SIGINT};
struct sigaction anteriores[2];

void instala()
{
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(Sinais[i], &sa, &anteriores[i]);
}

void restaura()
{
    for (int i = 0; i < 2; ++i)
        ::sigaction(Sinais[i], &anteriores[i], nullptr);
}

} // namespace

EncerramentoSinal::EncerramentoSinal(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canal) != 0)
        return;
    aviso_ = new QSocketNotifier(canal[1], QSocketNotifier::Read, this);
    connect(aviso_, &QSocketNotifier::activated, this, [&app] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(canal[1], &c, 1);
        app.quit();
    });
    instala();
}

EncerramentoSinal::~EncerramentoSinal()
{
    // A null notifier means that socketpair failed and no handler was installed, so there is
    // nothing to undo.
    if (!aviso_)
        return;
    restaura();
    delete aviso_;
    ::close(canal[0]);
    ::close(canal[1]);
    canal[0] = canal[1] = -1;
}

} // namespace nvx
