#pragma once
// The label transport of the program: the device transport with one raw job per label.
#include "shipping/labels/dispositivoetiqueta.h"
#include "platform/device/tnvdevice.h"

namespace nvx::labels {

class DispositivoRaw : public DispositivoEtiqueta {
public:
    // `documento` names the jobs in the print queue.
    explicit DispositivoRaw(const QString& documento = QStringLiteral("Etiqueta"));
    void Ativar(const QString& porta) override;
    void Desativar() override;
    void Enviar(const QByteArray& dados) override;

private:
    device::TNvDevice device_;
};

} // namespace nvx::labels
