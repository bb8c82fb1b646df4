/*
 * Gives the screens a shared way to centre themselves, react to window state changes and run
 * button handlers. A state change goes from changeEvent through ComandoDoEstado to the virtual
 * TratarComandoSistema, so a derived screen can replace the reaction there. Handlers connected
 * through Liga run inside Protegido.
 */
#include "core/forms/tfrmbase.h"
#include "core/sistema/tratadorexcecoes.h"
#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace nvx::core {

void TFrmBase::Liga(QAbstractButton* botao, std::function<void()> handler)
{
    // The button is also the context object, so the connection ends with it; whatever the handler
    // captures must live at least as long.
    connect(botao, &QAbstractButton::clicked, botao, [handler = std::move(handler)] { Protegido(handler); });
}

void TFrmBase::TratarComandoSistema(ComandoSistema comando)
{
    ComandoSistemaPadrao(*this, comando);
}

void TFrmBase::CriaCabecalhoProcesso(QWidget* pai, int tag, const QString& titulo, QToolButton*& botao, QLabel*& rotulo)
{
    botao = new QToolButton(pai);
    botao->setObjectName(QStringLiteral("BtnProcesso"));
    botao->setAutoRaise(true);
    botao->setProperty("Tag", tag);
    botao->setGeometry(8, 8, 25, 25);
    botao->setFocusPolicy(Qt::NoFocus);
    rotulo = new QLabel(titulo, pai);
    rotulo->setObjectName(QStringLiteral("LblProcesso"));
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    rotulo->setGeometry(40, 12, 300, 18);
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
        // Set on the first show, so later shows leave the window where the user put it. A derived
        // screen must finish resizing before it calls this version.
        centrado_ = true;
        GlifosPendentes(this);
        if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(tela->availableGeometry().center());
            move(r.topLeft());
        }
    }
    Form::showEvent(event);
}

} // namespace nvx::core
