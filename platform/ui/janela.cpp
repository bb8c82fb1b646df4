/*
 * Finds the window's screen, or else the primary one, and skips the sizing when there is neither.
 */
#include "platform/ui/janela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace nvx::ui {

void mostraMaximizada(QWidget& janela)
{
    const QScreen* tela = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen();
    if (tela)
        janela.setGeometry(tela->availableGeometry());
    janela.showMaximized();
}

} // namespace nvx::ui
