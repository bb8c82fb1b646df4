#pragma once
// A CUPS print queue reached with raw jobs: each write is one job.
#include "platform/device/devicetransport.h"

namespace nvx::device {

class CupsTransport : public DeviceTransport {
public:
    // `fila` empty: the default queue. `titulo` names the jobs.
    CupsTransport(const QString& porta, const QString& fila, const QString& titulo)
        : porta_(porta), fila_(fila), titulo_(titulo) {}
    void abrir(int timeoutMs) override;
    void fechar() override {}
    void escrever(const QByteArray& dados, int timeoutMs) override;
    QString fila() const { return resolvida_; }

private:
    QString porta_, fila_, titulo_, resolvida_;
};

} // namespace nvx::device
