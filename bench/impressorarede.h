#pragma once
// Benchmark helper: a network receipt printer on 127.0.0.1 that takes one
// connection and counts what arrives (the tests' listener keeps the bytes
// instead, read only at the end).
#include "platform/device/tests/ouvinte.h"

#include <QtGlobal>

#include <atomic>
#include <thread>

class ImpressoraRede {
public:
    ImpressoraRede()
    {
        fd_ = Ouvinte::escuta(1, porta_);
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            char buf[65536];
            ssize_t n;
            while ((n = ::read(c, buf, sizeof buf)) > 0)
                recebidos_ += n;
            ::close(c);
        });
    }
    ~ImpressoraRede()
    {
        thread_.join();
        ::close(fd_);
    }
    int porta() const { return porta_; }
    qint64 recebidos() const { return recebidos_; }
    // Waits until `total` bytes have arrived.
    void espera(qint64 total) const
    {
        while (recebidos_ < total)
            std::this_thread::yield();
    }

private:
    int fd_ = -1;
    int porta_ = 0;
    std::atomic<qint64> recebidos_{0};
    std::thread thread_;
};
