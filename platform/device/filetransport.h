#pragma once
// A file, or a printer device file (parallel or USB printer), written as it stands.
#include "platform/device/fdtransport.h"

namespace nvx::device {

class FileTransport : public FdTransport {
public:
    // `dispositivo`: a printer device, opened for reading too when it allows;
    // otherwise a file, created when missing and appended to.
    FileTransport(const QString& porta, const QString& caminho, bool dispositivo)
        : FdTransport(porta), caminho_(caminho), dispositivo_(dispositivo) {}
    void abrir(int timeoutMs) override;
    bool podeLer() const override { return leitura_; }

private:
    QString caminho_;
    bool dispositivo_;
    bool leitura_ = false;
};

} // namespace nvx::device
