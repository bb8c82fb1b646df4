/*
 * Shows a small wait window with a title, a status text and a progress bar, shared through
 * frmStatus. The first JanelaStatus creates the window and deletes it when its scope ends; one
 * made while a window exists borrows it and only hides it at the end. Mostra(), Status() and
 * Avanca() each finish with Repinta(), so a change shows even while the calling code keeps the
 * event loop waiting.
 */
#include "core/forms/tfrmstatus.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace nvx::core {

// Null when there is no shared window. JanelaStatus sets it and the window's destructor clears it,
// however the window comes to be deleted.
TfrmStatus* frmStatus = nullptr;

namespace {

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int tamanho, bool negrito, const QColor& cor)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

QLabel* figura(QWidget* pai, const char* nome, QStyle::StandardPixmap icone)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setPixmap(pai->style()->standardIcon(icone).pixmap(48, 48));
    l->setGeometry(8, 31, 48, 48);
    return l;
}

} // namespace

TfrmStatus::TfrmStatus(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("frmStatus"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(473, 110);
    setCursor(Qt::WaitCursor);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 473, 110);
    lbl1 = rotulo(Panel1, "lbl1", QStringLiteral("Nota Fiscal Eletrônica"), 20, false, Qt::black);
    lbl1->setGeometry(60, 0, 413, 45);
    lblStatus = rotulo(Panel1, "lblStatus", QStringLiteral("Aguarde..."), 19, true, Qt::red);
    lblStatus->setGeometry(60, 45, 413, 45);
    lblStatus->setWordWrap(true);
    Image1 = figura(Panel1, "Image1", QStyle::SP_MessageBoxInformation);
    Image2 = figura(Panel1, "Image2", QStyle::SP_BrowserReload);
    // Both images occupy the same 48 x 48 square, so one of them starts hidden.
    Image2->hide();
    Barra1 = new QProgressBar(Panel1);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(QStringLiteral("Inclusão de dados na tabela auxiliar"));
    Barra1->setGeometry(60, 92, 405, 14);
    Barra1->setRange(0, 4);
    Barra1->setValue(0);
    Barra1->setTextVisible(false);
    Barra1->hide();
}

TfrmStatus::~TfrmStatus()
{
    // The comparison keeps the destruction of some other instance from clearing the shared
    // pointer.
    if (frmStatus == this)
        frmStatus = nullptr;
}

void TfrmStatus::Repinta()
{
    // Handles pending events, repaints included, but leaves clicks and keys queued, so the user
    // cannot start another action in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmStatus::Mostra()
{
    show();
    raise();
    Repinta();
}

void TfrmStatus::Status(const QString& status, const QString& titulo)
{
    // A null title keeps the current one; an empty string that is not null clears it.
    if (!titulo.isNull())
        lbl1->setText(titulo);
    lblStatus->setText(status);
    Repinta();
}

void TfrmStatus::Avanca()
{
    // Stops at the maximum: with the range 0 to 4, a fifth call leaves the bar at 4.
    Barra1->setValue(std::min(Barra1->value() + 1, Barra1->maximum()));
    Repinta();
}

// Both members read frmStatus before the body changes it, so ownership depends on whether a window
// existed on entry.
JanelaStatus::JanelaStatus(QWidget* dono) : janela_(frmStatus), propria_(frmStatus == nullptr)
{
    if (propria_) {
        janela_ = new TfrmStatus(dono);
        frmStatus = janela_;
    }
}

JanelaStatus::~JanelaStatus()
{
    if (propria_) {
        delete janela_.data(); // clears frmStatus
        return;
    }
    if (!janela_)
        return;
    // A borrowed window goes back to being hidden, without its bar and second image, but keeps its
    // texts and the bar's value.
    janela_->Barra1->hide();
    janela_->Image2->hide();
    janela_->hide();
}

} // namespace nvx::core
