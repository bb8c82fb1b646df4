/*
 * Builds the frame that criteria screens share: a title row at the top, a button panel at the
 * bottom and free space between them for the derived screen. Clicks on BtnVis and BtnSair go
 * through Liga to virtual handlers, so an override takes effect without a new connection. The form
 * handles Enter itself, since none of the three buttons is a default button.
 */
#include "core/forms/tfrmmodfiltro.h"

#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <exception>

namespace nvx::core {

namespace {

QPushButton* botaoFiltro(QWidget* parent, const char* nome, const char* texto, const char* dica, int tag, int left)
{
    auto* b = new QPushButton(u8(texto), parent);
    b->setObjectName(u8(nome));
    b->setToolTip(u8(dica));
    b->setProperty("Tag", tag);
    // No button is the default one: Enter in a criteria field confirms nothing.
    b->setAutoDefault(false);
    b->setGeometry(left, 8, 88, 25);
    return b;
}

} // namespace

TFrmModFiltro::TFrmModFiltro(QWidget* parent)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmModFiltro"));
    setWindowTitle(u8("Consulta/Relatório de "));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(418, 265);

    CriaCabecalhoProcesso(this, 5, u8("Critérios de Pesquisa"), BtnProcesso, LblProcesso);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    Panel1->setFixedHeight(41);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height, which keeps Panel1 on the bottom edge when the form is
    // resized.
    layout->addStretch();
    layout->addWidget(Panel1);

    BtnVis = botaoFiltro(Panel1, "BtnVis", "&Visualizar", "Visualizar Relatório", 16, 68);
    BtnImp = botaoFiltro(Panel1, "BtnImp", "&Imprimir", "Imprimir Relatório", 7, 160);
    BtnSair = botaoFiltro(Panel1, "BtnSair", "&Sair", "Sair da Rotina", 2, 252);
    // The virtual call is made at click time, so it reaches a derived override even though this
    // constructor runs before the derived part exists.
    Liga(BtnVis, [this] { BtnVisClick(BtnVis); });
    Liga(BtnSair, [this] { BtnSairClick(); });

    LISTA_IMAGENS(this);
}

void TFrmModFiltro::BtnSairClick()
{
    close();
}

void TFrmModFiltro::keyPressEvent(QKeyEvent* event)
{
    // The buttons are not default buttons, so Enter on a focused one reaches the
    // form: it presses the button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With no focused widget, or with a field in focus, the cast gives null and Enter does
        // nothing. The event is accepted in either case and never reaches Form::keyPressEvent.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
            b->click();
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

} // namespace nvx::core
