#pragma once
// A serial line through POSIX termios, in raw mode with the port's line settings.
#include "platform/device/fdtransport.h"
#include "platform/device/porta.h"

namespace nvx::device {

class SerialTransport : public FdTransport {
public:
    SerialTransport(const QString& porta, const QString& caminho, const ConfigSerial& config)
        : FdTransport(porta), caminho_(caminho), config_(config) {}
    void abrir(int timeoutMs) override;
    void limpaEntrada() override;

private:
    QString caminho_;
    ConfigSerial config_;
};

} // namespace nvx::device
