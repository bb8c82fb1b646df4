/*
 * Builds the start-up window in its constructor and starts the single-shot timer there, so its
 * 2500 ms count from construction and not from the first showing. The timer, a key and a click all
 * end in close().
 */
#include "core/principal/tfrmlogo.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace nvx::core {

TFrmLogo::TFrmLogo() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmLogo"));
    // Closing must only hide the window: TFrmPrincipal keeps a pointer to it and calls close()
    // again in FormShow, perhaps after the timer already has.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("nvexpress"), this);
    titulo->setObjectName(QStringLiteral("Titulo"));
    QFont f = titulo->font();
    f.setPointSize(28);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    auto* versao = new QLabel(QStringLiteral("Versão 4.02"), this);
    versao->setObjectName(QStringLiteral("LblVersao"));
    versao->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    layout->addWidget(versao);
    resize(360, 180);
    // Comes after resize, because rect() must have its final size. On a 1920 by 1080 screen at the
    // origin the centre (959,539) less (179,89) gives the corner (780,450).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(2500);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { close(); });
    timer_->start();
}

void TFrmLogo::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

void TFrmLogo::mousePressEvent(QMouseEvent*)
{
    close();
}

} // namespace nvx::core
