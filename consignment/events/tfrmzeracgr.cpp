/*
 * Shows two pages, each with its warning and password, and runs the reset of the page in front.
 * Either run asks for confirmation, has podeZerar check the password and the database, and then
 * calls the function of the same name in the namespace, which does the work and reports back
 * through a callback that moves Barra1. BtnOK is disabled before the work starts; it comes back
 * after an exception or when there was no stock, and stays off after a completed run, when
 * LblConcluido appears.
 */
#include "consignment/events/tfrmzeracgr.h"
#include "consignment/events/zeraevento.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// Builds one page and adds it to the tabs. The password field is handed back through senha, a
// reference to the form's own pointer, so each page fills its own member. titulo and texto are
// read as UTF-8 because they carry accents; the object names are plain Latin-1.
QWidget* paginaZera(QTabWidget* abas, const char* nome, const char* titulo, const char* texto, QLineEdit*& senha,
                    const char* nomeSenha)
{
    auto* p = new QWidget(abas);
    p->setObjectName(QLatin1String(nome));
    auto* v = new QVBoxLayout(p);
    auto* aviso = new QLabel(QStringLiteral("Atenção: Muito Importante!"), p);
    aviso->setStyleSheet(QStringLiteral("font-weight: bold; color: red"));
    v->addWidget(aviso);
    v->addWidget(new QLabel(QString::fromUtf8(texto), p));
    auto* f = new QFormLayout;
    senha = new QLineEdit(p);
    senha->setObjectName(QLatin1String(nomeSenha));
    senha->setEchoMode(QLineEdit::Password);
    senha->setToolTip(QStringLiteral("Para obter esta senha, entre em contato com suporte técnico."));
    f->addRow(QStringLiteral("Senha:"), senha);
    v->addLayout(f);
    abas->addTab(p, QString::fromUtf8(titulo));
    return p;
}

// The reset runs on the interface thread, so the window is redrawn only if events are processed by
// hand. User input is held back, otherwise a click or a close could reach the form in the middle
// of the transaction.
void repintaZera()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFrmZeraCgr::TFrmZeraCgr(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmZeraCgr"));
    setWindowTitle(QStringLiteral("Zera Congresso/Evento"));
    setFixedSize(470, 300);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabEvento = paginaZera(PageControl1, "TabEvento", "Zera Evento",
                           "Esta rotina fará um ajuste de estoque, zerando todos\r\nos produtos disponíveis. Deve ser utilizada somente\r\n"
                           "em computadores de congresso, preparando-os para\r\nreceber o estoque de um novo evento.",
                           EdtSenhaEvento, "EdtSenhaEvento");
    TabTudo = paginaZera(PageControl1, "TabTudo", "Zera Tudo",
                         "Esta rotina irá zerar todos os arquivos de movimentação \r\ndo sistema, além do arquivo de produtos, mantendo \r\n"
                         "somente o de clientes e os arquivos auxiliares. Deve \r\nser utilizada somente em casos extremos, na criação de\r\n"
                         "novas filiais ou eventos.",
                         EdtSenhaTudo, "EdtSenhaTudo");
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    LblConcluido = new QLabel(QStringLiteral("Concluído!"), this);
    LblConcluido->setObjectName(QStringLiteral("LblConcluido"));
    LblConcluido->setVisible(false);
    // Indexes 0 to 2 put the tabs, the bar and the final label above the base form's own widgets.
    // The stretch of 1 gives spare height to the tabs.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        v->insertWidget(0, PageControl1, 1);
        v->insertWidget(1, Barra1);
        v->insertWidget(2, LblConcluido);
    }
    BtnOK->setText(QStringLiteral("&Zerar"));
}

// Whatever page is not TabEvento leads to the full reset, so a page added later needs its own case
// here.
void TFrmZeraCgr::BtnOKClick()
{
    if (PageControl1->currentWidget() == TabEvento)
        ZeraCongresso();
    else
        ZeraTudo();
}

// Checks the password of the chosen reset first and the mark on the database second, showing the
// reason for a refusal. The functions that do the work test the mark again inside their
// transaction, but not the password, so this call must come before them.
bool TFrmZeraCgr::podeZerar(QLineEdit* senha, bool evento)
{
    if (!ConfereSenhaZera(evento ? ZeraCgr::Evento : ZeraCgr::Tudo, senha->text())) {
        ui::showMessage(QStringLiteral("Digite a senha para continuar."));
        senha->setFocus();
        return false;
    }
    if (const QString recusa = RecusaBaseEvento(DM->connection()); !recusa.isEmpty()) {
        ui::error(recusa);
        return false;
    }
    return true;
}

void TFrmZeraCgr::ZeraCongresso()
{
    // No is the default button, and any answer other than Yes leaves without touching anything.
    if (ui::ui().message(QStringLiteral("Atenção"),
                         QStringLiteral("Você está utilizando um computador de Congresso?\rTem certeza que deseja zerar este evento?"),
                         ui::Icon::Question, ui::Yes | ui::No, ui::No)
        != ui::Yes)
        return;
    if (!podeZerar(EdtSenhaEvento, true))
        return;
    BtnOK->setEnabled(false);
    ResultadoZeraEvento r;
    try {
        core::Ampulheta ampulheta;
        // The namespace is needed: inside the class the bare name would find this method and not
        // the function that does the work.
        r = consignment::ZeraCongresso(DM->connection(), core::principal().vFilial, core::principal().vUsuario,
                                       [this](int feitos, int total) {
                                           // The bar's value is set for each item, but events are
                                           // processed only at every 200th: a run of 450 items
                                           // does it at 200 and 400.
                                           Barra1->setMaximum(total);
                                           Barra1->setValue(feitos);
                                           if (feitos % 200 == 0)
                                               repintaZera();
                                       });
    } catch (...) {
        // Nothing was kept: the user may try again once the cause is mended.
        BtnOK->setEnabled(true);
        throw;
    }
    // An operation number of 0 means that no stock row was found and no exit was made, so the
    // button is given back.
    if (r.nped == 0) {
        ui::showMessage(QStringLiteral("Não existe estoque disponível"));
        BtnOK->setEnabled(true);
        return;
    }
    LblConcluido->setVisible(true);
}

void TFrmZeraCgr::ZeraTudo()
{
    if (ui::ui().message(QStringLiteral("Atenção"),
                         QStringLiteral("Utilize esta rotina somente após:\r1. Ter sincronizado tudo, na Matriz e na Filial"
                                        "2. Ter feito backup nos 2 lados\rTem certeza que deseja zerar tudo ?"),
                         ui::Icon::Question, ui::Yes | ui::No, ui::No)
        != ui::Yes)
        return;
    if (!podeZerar(EdtSenhaTudo, false))
        return;
    BtnOK->setEnabled(false);
    Barra1->setMaximum(EtapasZeraTudo);
    try {
        core::Ampulheta ampulheta;
        consignment::ZeraTudo(DM->connection(), core::principal().vUsuario, [this](int etapa) {
            // The step arrives counted from 1 and is reported as it starts, so events are
            // processed before each table is emptied.
            Barra1->setValue(etapa);
            repintaZera();
        });
    } catch (...) {
        // Nothing was kept: the user may try again once the cause is mended.
        BtnOK->setEnabled(true);
        throw;
    }
    Barra1->setValue(EtapasZeraTudo);
    LblConcluido->setVisible(true);
}

} // namespace nvx::consignment
