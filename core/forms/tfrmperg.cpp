/*
 * Builds a small fixed-size OK/Cancel dialog in which Enter moves between fields. A key that
 * reaches the form is turned into a character and offered to FormKeyPress, then either swallowed
 * or passed on to Form. Both buttons call virtual handlers, so a derived dialog changes what they
 * do by overriding.
 */
#include "core/forms/tfrmperg.h"

#include "core/sistema/tratadorexcecoes.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <exception>
#include <functional>

namespace nvx::core {

namespace {

QPushButton* botaoPergunta(QWidget* parent, const char* nome, const char* texto, const char* dica, int tag, int left)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), parent);
    b->setObjectName(QString::fromUtf8(nome));
    b->setToolTip(QString::fromUtf8(dica));
    b->setProperty("Tag", tag);
    b->setGeometry(left, 8, 82, 25);
    return b;
}

} // namespace

TFrmPerg::TFrmPerg(QWidget* parent)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPerg"));
    setWindowTitle(QStringLiteral("nvbooks"));
    // Single fixed border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(243, 120);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Panel1->setFixedHeight(41);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Panel1);

    BtnOK = botaoPergunta(Panel1, "BtnOK", "OK", "Confirma operação", 9, 30);
    BtnCancelar = botaoPergunta(Panel1, "BtnCancelar", "Cancelar", "Cancela operação", 10, 123);
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });

    LISTA_IMAGENS(this);
}

void TFrmPerg::BtnCancelarClick()
{
    setModalResult(nvx::ui::mrCancel);
}

void TFrmPerg::FormKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        focusNextChild();
}

void TFrmPerg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Both Enter keys are turned into "\r", so FormKeyPress sees 13 for either. Keys without text,
    // such as the arrows, skip FormKeyPress and go straight to Form.
    const QString texto = enter ? QStringLiteral("\r") : event->text();
    if (texto.size() == 1) {
        QChar key = texto.at(0);
        // Qt does not support exceptions leaving an event handler, so one thrown by an override is
        // dealt with here. Processing then goes on with whatever value the key has.
        try {
            FormKeyPress(key);
        } catch (...) {
            TrataExcecao(std::current_exception());
        }
        // Only a null key is acted on. Form is given the original event, not a character that an
        // override put in its place.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    // Enter has done its work by moving on: it never presses a default button here.
    if (enter) {
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

} // namespace nvx::core
