/*
 * Passes activation, closing and sending on to the platform device, each through one wrapper that
 * turns ENvDevice into ENvETQ with the same message, so label callers have a single error type to
 * catch.
 */
#include "shipping/labels/dispositivoraw.h"
#include "platform/device/enverror.h"
#include "shipping/labels/envetq.h"

namespace nvx::labels {

namespace {

// The transport's errors reach the label callers as the label units' own.
template <typename F>
void comoErroDeEtiqueta(F&& f)
{
    try {
        f();
    } catch (const device::ENvDevice& e) {
        throw ENvETQ(e.message());
    }
}

} // namespace

DispositivoRaw::DispositivoRaw(const QString& documento)
{
    device_.setNomeDocumento(documento);
}

void DispositivoRaw::Ativar(const QString& porta)
{
    comoErroDeEtiqueta([&] {
        // The port goes in first: ativar() takes no argument.
        device_.setPorta(porta);
        device_.ativar();
    });
}

void DispositivoRaw::Desativar()
{
    comoErroDeEtiqueta([&] { device_.desativar(); });
}

void DispositivoRaw::Enviar(const QByteArray& dados)
{
    comoErroDeEtiqueta([&] { device_.enviaString(dados); });
}

} // namespace nvx::labels
