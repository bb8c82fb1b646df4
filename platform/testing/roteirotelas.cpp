/*
 * Polls the application's windows from a timer and runs the queued steps on them in order. Because
 * the timer also fires inside the loops of modal dialogs, a step can act while the program is
 * blocked in one. Each tick looks for a window, takes its step off the queue and posts the action
 * to the event loop; a step that waits too long ends in an abort, which starts a second timer that
 * closes windows. The queue, the start of the current wait and the list of running actions are
 * shared by these paths and used without locks, from the event loop alone.
 */
#include "platform/testing/roteirotelas.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <exception>

namespace nvx::testing {

namespace {

qint64 agora()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

RoteiroTelas::RoteiroTelas(int esperaMs) : timer_(new QTimer(this)), desde_(agora()), esperaMs_(esperaMs)
{
    connect(timer_, &QTimer::timeout, this, [this] { verifica(); });
    timer_->start(15);
}

RoteiroTelas::~RoteiroTelas() = default;

void RoteiroTelas::quando(const QString& nome, std::function<void(QWidget&)> acao)
{
    // The name serves both as the test for the window and as the description shown in a failure.
    quando(nome, [nome](QWidget& w) { return w.objectName() == nome; }, std::move(acao));
}

void RoteiroTelas::quando(const QString& descricao, std::function<bool(QWidget&)> escolhe,
                          std::function<void(QWidget&)> acao)
{
    // The wait of a step starts when it becomes the first one. Adding to a queue that already has
    // steps must not restart the clock of the step in front.
    if (passos_.empty())
        desde_ = agora();
    passos_.push_back({descricao, std::move(escolhe), std::move(acao)});
}

void RoteiroTelas::talvez(const QString& descricao, std::function<bool(QWidget&)> escolhe,
                          std::function<void(QWidget&)> acao)
{
    quando(descricao, std::move(escolhe), std::move(acao));
    // Relies on `quando` having just put the step at the back of the queue.
    passos_.back().opcional = true;
}

QStringList RoteiroTelas::pendentes() const
{
    QStringList out;
    for (const Passo& p : passos_)
        out << p.descricao;
    return out;
}

QString RoteiroTelas::descreve(QWidget* w)
{
    if (!w)
        return QStringLiteral("nenhuma janela");
    QString out = (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                  + QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
    if (auto* box = qobject_cast<QMessageBox*>(w))
        out += QStringLiteral(": ") + box->text();
    else if (auto* input = qobject_cast<QInputDialog*>(w))
        out += QStringLiteral(": ") + input->labelText();
    return out;
}

// The window in front that the step accepts: the active modal dialog, or, with none
// open, a visible top-level window.
QWidget* RoteiroTelas::daFrente(const Passo& p)
{
    // While a modal dialog is active no other window is considered, even one the step would
    // accept, since a person couldn't reach it either.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->isVisible() && p.escolhe(*modal) ? modal : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && p.escolhe(*w))
            return w;
    }
    return nullptr;
}

void RoteiroTelas::verifica()
{
    if (abortado_ || passos_.empty())
        return;
    // The first step whose window is in front, passing over optional steps.
    QWidget* w = nullptr;
    // With the queue [optional A, optional B, C] and the window of C in front, `k` ends at 2 and A
    // and B are dropped below. A required step whose window is absent stops the search there, so
    // it is not overtaken.
    size_t k = 0;
    for (; k < passos_.size(); ++k) {
        w = daFrente(passos_[k]);
        if (w || !passos_[k].opcional)
            break;
    }
    bool ocupada = false;
    for (const QPointer<QWidget>& e : emAcao_)
        ocupada = ocupada || e == w;
    if (w && !ocupada) {
        // After the erase the chosen step is the first one, whatever `k` was.
        passos_.erase(passos_.begin(), passos_.begin() + k);
        Passo passo = std::move(passos_.front());
        passos_.pop_front();
        desde_ = agora();
        // Posted, so that an action that opens a dialog leaves this timer free to
        // drive that dialog's loop.
        QTimer::singleShot(0, this, [this, alvo = QPointer<QWidget>(w), passo = std::move(passo)] {
            if (abortado_)
                return;
            if (!alvo) {
                aborta(QStringLiteral("A janela de \"") + passo.descricao + QStringLiteral("\" fechou antes da ação"));
                return;
            }
            // Actions nest through the dialogs they open, so the list works as a stack: the last
            // entry belongs to the innermost action, and `pop_back` removes this action's own.
            emAcao_.push_back(alvo);
            try {
                passo.acao(*alvo);
            } catch (const std::exception& e) {
                emAcao_.pop_back();
                aborta(QStringLiteral("Falhou \"") + passo.descricao + QStringLiteral("\": ") + QString::fromUtf8(e.what()));
                return;
            }
            emAcao_.pop_back();
        });
        return;
    }
    // Also reached when the window is there but busy with an earlier action, so that time counts
    // towards the wait too.
    if (agora() - desde_ > esperaMs_)
        aborta(QStringLiteral("Esperava \"") + passos_.front().descricao + QStringLiteral("\"; em frente: ")
               + descreve(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : QApplication::activeWindow()));
}

void RoteiroTelas::aborta(const QString& motivo)
{
    ADD_FAILURE() << motivo.toStdString();
    // Stops actions that are posted but have not run yet, as well as later ticks.
    abortado_ = true;
    passos_.clear();
    timer_->stop();
    // The timer keeps running because closing one window hands control back to the program, which
    // may then open another.
    if (!fechamento_) {
        fechamento_ = new QTimer(this);
        connect(fechamento_, &QTimer::timeout, this, [this] { fechaTudo(); });
        fechamento_->start(50);
    }
}

// One window a round: the dialog in front, or else every visible window.
void RoteiroTelas::fechaTudo()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        // Covers a modal window that is no QDialog and a dialog that stayed visible after
        // `reject`.
        if (modal->isVisible())
            modal->hide();
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->close();
    }
}

void digita(QWidget& w, const QString& text)
{
    for (const QChar c : text) {
        // Qt's codes for Latin letters are the upper-case ones: 'a' is sent with key 0x41 and text
        // "a", while '7' is 0x37 in both.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &release);
    }
}

} // namespace nvx::testing
