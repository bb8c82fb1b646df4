/*
 * Ends or restarts the program through two replaceable functions: when one is set it runs in place
 * of the real action, and nothing else happens.
 */
#include "core/principal/reinicio.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QProcess>

namespace nvx::core {

namespace {
Reinicio& seam()
{
    static Reinicio r;
    return r;
}
Reinicio& fim()
{
    static Reinicio r;
    return r;
}
} // namespace

void defineEncerramento(Reinicio r)
{
    fim() = std::move(r);
}

void EncerraPrograma()
{
    if (fim()) {
        fim()();
        return;
    }
    QCoreApplication::quit();
}

void defineReinicio(Reinicio r)
{
    seam() = std::move(r);
}

void NovaInstancia()
{
    if (seam()) {
        seam()();
        return;
    }
    // Started detached, so the new process outlives this one, which ends once control returns to
    // the event loop.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::quit();
}

void ReiniciaPrograma(const QString& texto)
{
    ui::showMessage(texto, QStringLiteral("Atenção!"));
    NovaInstancia();
}

} // namespace nvx::core
