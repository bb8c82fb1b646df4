#pragma once
// One way of reaching a device (serial line, socket, device file, print queue):
// open, write within a time-out, read what arrives within a wait.
#include <QByteArray>
#include <QString>

namespace nvx::device {

class DeviceTransport {
public:
    virtual ~DeviceTransport() = default;
    // Opens within `timeoutMs` (connections); throws ENvDevice.
    virtual void abrir(int timeoutMs) = 0;
    virtual void fechar() = 0;
    // Writes every byte within `timeoutMs` or throws ENvDevice.
    virtual void escrever(const QByteArray& dados, int timeoutMs) = 0;
    virtual bool podeLer() const { return false; }
    // Up to `max` bytes that arrive within `esperaMs`; empty when none came.
    virtual QByteArray ler(int max, int esperaMs) { return {}; }
    virtual void limpaEntrada() {}
};

} // namespace nvx::device
