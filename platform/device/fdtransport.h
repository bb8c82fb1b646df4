#pragma once
// The transports over a file descriptor (serial line, socket, device file): bounded
// writes and reads through poll().
#include "platform/device/devicetransport.h"

namespace nvx::device {

class FdTransport : public DeviceTransport {
public:
    explicit FdTransport(const QString& porta) : porta_(porta) {}
    ~FdTransport() override;
    void fechar() override;
    void escrever(const QByteArray& dados, int timeoutMs) override;
    bool podeLer() const override { return true; }
    QByteArray ler(int max, int esperaMs) override;
    void limpaEntrada() override;

protected:
    // Waits until the descriptor is ready for `eventos`; false on time-out.
    bool espera(short eventos, int timeoutMs);
    [[noreturn]] void falha(const QString& acao, int erro) const;

    QString porta_;
    int fd_ = -1;
    bool socket_ = false; // written with send(), so a closed peer raises no SIGPIPE
};

} // namespace nvx::device
