/*
 * Turns window state changes into system commands and centres the form on its screen the first
 * time it is shown. Both handlers also pass the event to Form.
 */
#include "core/tfrmbase.h"
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace nvx::core {

void TFrmBase::TratarComandoSistema(ComandoSistema comando)
{
    ComandoSistemaPadrao(*this, comando);
}

void TFrmBase::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* mudanca = static_cast<QWindowStateChangeEvent*>(event);
        if (const auto comando = ComandoDoEstado(mudanca->oldState(), windowState()))
            TratarComandoSistema(*comando);
    }
}

void TFrmBase::showEvent(QShowEvent* event)
{
    if (!centrado_) {
        // Set once, so a form hidden and shown again is not moved back to the centre.
        centrado_ = true;
        GlifosPendentes(this);
        if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
            // The window frame is included, so the title bar counts in the centring.
            QRect r = frameGeometry();
            r.moveCenter(tela->availableGeometry().center());
            move(r.topLeft());
        }
    }
    Form::showEvent(event);
}

} // namespace nvx::core
