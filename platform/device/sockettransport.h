#pragma once
// A TCP connection to a network printer (raw port 9100 by default).
#include "platform/device/fdtransport.h"

namespace nvx::device {

class SocketTransport : public FdTransport {
public:
    SocketTransport(const QString& porta, const QString& host, int portaTcp)
        : FdTransport(porta), host_(host), portaTcp_(portaTcp) {}
    void abrir(int timeoutMs) override;

private:
    QString host_;
    int portaTcp_;
};

} // namespace nvx::device
