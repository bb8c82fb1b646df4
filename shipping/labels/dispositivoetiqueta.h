#pragma once
// The transport a label printer is reached through: activated on a port, one raw job per send.
#include <QByteArray>
#include <QString>

namespace nvx::labels {

class DispositivoEtiqueta {
public:
    virtual ~DispositivoEtiqueta() = default;
    // Makes the port ready ("RAW:" and a printer name, a device file, a TCP address);
    // raises ENvETQ with a Portuguese message when the printer cannot be reached.
    virtual void Ativar(const QString& porta) = 0;
    virtual void Desativar() = 0;
    // Sends the bytes as one print job; raises ENvETQ when the printer refuses them.
    virtual void Enviar(const QByteArray& dados) = 0;
};

} // namespace nvx::labels
