#pragma once
// Test helper: a TCP listener on 127.0.0.1 standing for a network printer.
#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A listener on 127.0.0.1 at a free port that keeps what it receives and answers
// `resposta` once it has read something.
class Ouvinte {
public:
    explicit Ouvinte(QByteArray resposta = {}) : resposta_(std::move(resposta))
    {
        fd_ = escuta(1, porta_);
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            char buf[4096];
            ssize_t n;
            bool respondeu = false;
            while ((n = ::read(c, buf, sizeof buf)) > 0) {
                recebido_.append(buf, n);
                if (!respondeu && !resposta_.isEmpty()) {
                    [[maybe_unused]] auto w = ::write(c, resposta_.constData(), resposta_.size());
                    respondeu = true;
                }
            }
            ::close(c);
        });
    }
    ~Ouvinte()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    int porta() const { return porta_; }
    // A socket listening on 127.0.0.1 at a free port, with that backlog.
    static int escuta(int backlog, int& porta)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        porta = ntohs(a.sin_port);
        ::listen(fd, backlog);
        return fd;
    }
    // Everything received, once the peer has closed.
    QByteArray recebido()
    {
        thread_.join();
        return recebido_;
    }

private:
    int fd_;
    int porta_ = 0;
    QByteArray resposta_, recebido_;
    std::thread thread_;
};

