/*
 * Runs the login on one dialog in up to two steps. ChecaSenha shows it, BtOkClick checks name and
 * password against DM->US, and for users with the multi-branch right a second OK confirms the
 * branch. Both paths end in finaliza, which fills the login fields of principal() and calls
 * AtivaMenu to reopen the branch's data and build the menu. The steps share current rows:
 * EdtFilialChange moves DM->Empr to the chosen branch, and AtivaMenu takes the working branch from
 * that row, so Empr must be positioned before finaliza runs.
 */
#include "core/principal/tfrmsenha.h"
#include "core/forms/componentes.h"

#include "core/admin/tfrmaltsen.h"
#include "core/bib/bib_sql.h"
#include "core/principal/parametrosmaquina.h"
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace nvx::core {

TFrmSenha* FrmSenha = nullptr;

namespace {

const char* const MsgUsuarioNaoEncontrado = "Usuário não encontrado";
const char* const MsgSenhaIncorreta = "Senha incorreta! Digite novamente.";
const char* const TituloDefinicao = "Definição de Senha";

// The dialog is 327 wide; the branch row lies below the buttons and only comes into
// view for the users who choose their branch.
constexpr int Largura = 327;
constexpr int AlturaCredenciais = 83;
// The branch row ends at 124 (top 102 plus height 22), so it lies outside a height of 83 and
// inside 150.
constexpr int AlturaFilial = 150;

void erro(const char* text)
{
    ui::error(u8(text), QStringLiteral("Atenção!"));
}

QLabel* rotulo(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 52, 16);
    return label;
}

// Enter is ours: it moves between the controls, and confirms on "OK".
QPushButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint, int tag,
                   int y)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setProperty("Tag", tag);
    // An auto-default push button clicks itself on Enter. With this off the key goes on to
    // TFrmSenha::keyPressEvent, so Enter on "Sair" moves the focus instead of leaving.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(224, y, 95, 33);
    return button;
}

} // namespace

TFrmSenha::TFrmSenha(QWidget* parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FrmSenha"));
    setWindowTitle(principal().vSfw + u8(" - Controle de Usuário"));
    // CustomizeWindowHint with only the title hint leaves out the system menu and the close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Largura, AlturaCredenciais);

    rotulo(this, u8("Usuário:"), 8, 12)->setObjectName(QStringLiteral("LbUsuario"));
    EdtUsuario = new QLineEdit(this);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    EdtUsuario->setToolTip(u8("Digite o nome do Usuário"));
    EdtUsuario->setMaxLength(10);
    EdtUsuario->setGeometry(64, 9, 145, 22);
    Maiusculas(EdtUsuario);

    rotulo(this, QStringLiteral("Senha:"), 8, 47)->setObjectName(QStringLiteral("LbSenha"));
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setToolTip(QStringLiteral("Digite a senha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setGeometry(64, 44, 145, 22);
    Maiusculas(EdtSenha);

    BtOk = botao(this, QStringLiteral("BtOk"), QStringLiteral("&OK"),
                 QStringLiteral("Clique OK para confirmar o Usuário e Senha"), 9, 6);
    BtCancela = botao(this, QStringLiteral("BtCancela"), QStringLiteral("Sai&r"),
                      QStringLiteral("Clique Cancela pra sair do sistema"), 10, 44);

    LbFilial = rotulo(this, QStringLiteral("Filial:"), 8, 105);
    LbFilial->setObjectName(QStringLiteral("LbFilial"));
    EdtFilial = new QComboBox(this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    EdtFilial->setToolTip(QStringLiteral("Digite/Selecione a filial"));
    EdtFilial->setMaxVisibleItems(8);
    EdtFilial->view()->setMinimumWidth(300);
    EdtFilial->setGeometry(64, 102, 100, 22);
    LblFilial = new QLabel(this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    LblFilial->setGeometry(172, 105, 150, 16);
    // Hidden controls are skipped by the focus chain, so neither Tab nor Enter stops at the
    // selector until the branch step shows it.
    LbFilial->hide();
    EdtFilial->hide();
    LblFilial->hide();

    setTabOrder(EdtUsuario, EdtSenha);
    setTabOrder(EdtSenha, BtOk);
    setTabOrder(BtOk, BtCancela);
    setTabOrder(BtCancela, EdtFilial);

    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtCancela, &QPushButton::clicked, this, [this] { BtCancelaClick(); });
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this](int index) { EdtFilialChange(index); });
}

TFrmSenha::~TFrmSenha() = default;

void TFrmSenha::formShow()
{
    Bib::EditaAxLkp();
    // The list has to be filled first: seletorSegueAxLkp looks the code up among its entries.
    carregaFiliais();
    seletorSegueAxLkp();
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    EdtUsuario->setFocus();
}

// The scratch row was only edited for the branch selector: nothing of it is posted.
void TFrmSenha::formClose()
{
    if (DM && DM->AxLkp.editing())
        DM->AxLkp.cancel();
}

void TFrmSenha::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The password, and the branch once it is asked, are the last things typed:
        // Enter there confirms, as it does on "OK".
        QWidget* foco = focusWidget();
        // Enter on the user name moves to the password, and Enter there clicks OK. In the branch
        // step the selector confirms as well; before that step it is hidden and cannot hold the
        // focus.
        if (foco == BtOk || foco == EdtSenha || (etapa_ == Etapa::Filial && foco == EdtFilial))
            BtOk->click();
        else
            focusNextChild();
        // The key ends here, so the base class does not act on the same Enter a second time.
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

// The branch selector lists the EMPRESA rows without moving the dataset.
void TFrmSenha::carregaFiliais()
{
    db::DataSet& empr = DM->Empr;
    if (!empr.active())
        empr.open();
    const int linhas = empr.recordCount();
    const int iFilial = empr.fieldByName(QStringLiteral("FILIAL")).index();
    const int iNome = empr.fieldByName(QStringLiteral("NOME")).index();
    // Adding the first entry to an empty combo box makes it current and emits the change signal.
    // Without the flag EdtFilialChange would write that first branch into AxLkp and move Empr.
    sincronizando_ = true;
    EdtFilial->clear();
    for (int i = 0; i < linhas; ++i) {
        const QString codigo = empr.valueAt(i, iFilial).toString();
        // The entry shows code and name, such as "001 - NAME", but carries the bare code as its
        // data; findData and EdtFilialChange work with the data and never parse the text.
        EdtFilial->addItem(codigo + QStringLiteral(" - ") + empr.valueAt(i, iNome).toString(), codigo);
    }
    EdtFilial->setCurrentIndex(-1);
    sincronizando_ = false;
    // The selector as wide as its longest entry, the branch's name beside it.
    EdtFilial->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QRect g = EdtFilial->geometry();
    EdtFilial->setGeometry(g.x(), g.y(), qMax(100, EdtFilial->sizeHint().width()), g.height());
    const QRect r = LblFilial->geometry();
    LblFilial->setGeometry(EdtFilial->geometry().right() + 8, r.y(), r.width(), r.height());
    if (LblFilial->geometry().right() + 8 > width())
        resize(LblFilial->geometry().right() + 8, height());
}

// The selector shows the branch of AxLkp.FILIAL; a code missing from EMPRESA shows
// nothing and leaves Empr and the branch label where they were.
void TFrmSenha::seletorSegueAxLkp()
{
    const QString codigo = DM->AxLkp.fieldByName(QStringLiteral("FILIAL")).asString();
    const int at = codigo.isEmpty() ? -1 : EdtFilial->findData(codigo);
    // setCurrentIndex signals only when the index really changes. The signal is therefore muted
    // and the handler called directly, which makes it run exactly once even if the selector
    // already stood on this entry.
    sincronizando_ = true;
    EdtFilial->setCurrentIndex(at);
    sincronizando_ = false;
    EdtFilialChange(at);
}

void TFrmSenha::EdtFilialChange(int index)
{
    // An index of -1 means no branch is selected: the handler then leaves AxLkp, Empr and the
    // label untouched.
    if (sincronizando_ || index < 0)
        return;
    const QString codigo = EdtFilial->itemData(index).toString();
    db::DataSet& axlkp = DM->AxLkp;
    if (!axlkp.editing())
        Bib::EditaAxLkp();
    // When the call comes from seletorSegueAxLkp the field already holds this code, so it is
    // written only if it differs.
    if (axlkp.fieldByName(QStringLiteral("FILIAL")).asString() != codigo)
        axlkp.fieldByName(QStringLiteral("FILIAL")) = codigo;
    // This locate does more than feed the label: the row it leaves current in Empr is the one
    // AtivaMenu reads the working branch from.
    if (DM->Empr.locate(QStringLiteral("FILIAL"), codigo))
        LblFilial->setText(DM->Empr.fieldByName(QStringLiteral("NOME")).asString());
}

void TFrmSenha::BtOkClick()
{
    db::DataSet& us = DM->US;
    if (!us.active())
        us.open();

    // In the branch step the password has already been checked, so OK only confirms the selection.
    // With nothing selected the click does nothing and the dialog stays open.
    if (etapa_ == Etapa::Filial) {
        if (EdtFilial->currentIndex() >= 0)
            finaliza();
        return;
    }

    const QString nome = EdtUsuario->text();
    if (nome.isEmpty() || !us.locate(QStringLiteral("NOME"), nome)) {
        erro(MsgUsuarioNaoEncontrado);
        EdtUsuario->setFocus();
        return;
    }
    const QString hash = us.fieldByName(QStringLiteral("SENHA")).asString();
    if (hash.isEmpty()) {
        // A user without a password (the support user of a fresh installation)
        // chooses it now.
        if (!definePrimeiraSenha(nome))
            return;
    } else if (!ConfereSenha(EdtSenha->text(), hash)) {
        erro(MsgSenhaIncorreta);
        EdtSenha->setFocus();
        EdtSenha->selectAll();
        return;
    }
    // The name is kept from the table row, not from the edit field, so typing over the field
    // during the branch step does not change who is logged in.
    usuario_ = us.fieldByName(QStringLiteral("NOME")).asString();

    db::DataSet& axlkp = DM->AxLkp;
    if (!axlkp.editing())
        Bib::EditaAxLkp();
    // The user's own branch is the starting point for everybody: it is final for a user without
    // the multi-branch right and the proposal for the others.
    axlkp.fieldByName(QStringLiteral("FILIAL")) = us.fieldByName(QStringLiteral("FILIAL")).asString();
    seletorSegueAxLkp();

    // With the right, the dialog grows and waits for a second OK; without it, the same click goes
    // straight on to finaliza.
    if (us.fieldByName(QStringLiteral("ACESSO_MULTIFILIAL")).asBoolean()) {
        etapa_ = Etapa::Filial;
        setFixedSize(Largura, AlturaFilial);
        LbFilial->show();
        EdtFilial->show();
        LblFilial->show();
        return;
    }
    finaliza();
}

// The password typed twice on one dialog of the login's own: owned by it and modal
// over it, so that it comes in front of the login window, which stays on top.
bool TFrmSenha::definePrimeiraSenha(const QString& nome)
{
    TFrmAltSen definicao(this, nome);
    definicao.setWindowTitle(u8(TituloDefinicao));
    definicao.setWindowModality(Qt::WindowModal);
    if (definicao.showModal() != ui::mrOk) {
        EdtSenha->setFocus();
        return false;
    }
    db::DataSet& us = DM->US;
    // Closing the table loses the current row, so the user is located again after reopening. If
    // the name is no longer found, the answer is false and BtOkClick stops there.
    us.close();
    us.open();
    return us.locate(QStringLiteral("NOME"), nome);
}

void TFrmSenha::finaliza()
{
    db::DataSet& us = DM->US;
    // US may have been moved since the password was checked. Ativo reads the rights from its
    // current row, so that row must be the logged-in user's when the menu is built.
    if (us.fieldByName(QStringLiteral("NOME")).asString() != usuario_)
        us.locate(QStringLiteral("NOME"), usuario_);
    Principal& p = principal();
    // The user name must be set before AtivaMenu, which hands it to mostraUsuario.
    p.vUsuario = usuario_;
    p.bSenha = true;
    AtivaMenu();
    setModalResult(ui::mrOk);
}

void TFrmSenha::BtCancelaClick()
{
    principal().bSenha = false;
    setModalResult(ui::mrCancel);
}

void TFrmSenha::AtivaMenu()
{
    Principal& p = principal();
    db::DataSet& empr = DM->Empr;
    // The branch comes from the current row of Empr, not from the selector; a caller must have
    // positioned that row beforehand.
    p.vFilial = empr.fieldByName(QStringLiteral("FILIAL")).asString();
    p.vInstituicao = empr.fieldByName(QStringLiteral("INSTITUICAO")).asString();

    if (p.mostraUsuario)
        p.mostraUsuario(p.vUsuario);

    // replace changes the string in place, so it works on a copy and vFilial keeps the plain code.
    // For branch 001 the filter reads codigo<>'001', which leaves the other branches; a quote
    // inside a code is doubled.
    QString filial = p.vFilial;
    DM->Filial.setFilter(QStringLiteral("codigo<>'") + filial.replace(QLatin1Char('\''), QStringLiteral("''"))
                         + QLatin1Char('\''));
    DM->Filial.setFiltered(true);

    // The literal for true is joined into the SQL text, so an empty vTrue must be replaced by the
    // dialect's own or the condition would be incomplete.
    const QString vTrue = p.vTrue.isEmpty() ? DM->connection().dialect().vTrue() : p.vTrue;
    db::Query& vendedor = DM->Vendedor;
    vendedor.close();
    vendedor.setSql(QStringLiteral("select * from VENDEDOR where ATIVO = ") + vTrue
                    + QStringLiteral(" and FILIAL = :FILIAL"));
    vendedor.setParam(QStringLiteral("FILIAL"), p.vFilial);
    vendedor.open();

    db::Query& setBol = DM->SetBol;
    setBol.close();
    setBol.setSql(QStringLiteral("select * from CONFIGBOL where FILIAL = :FILIAL"));
    setBol.setParam(QStringLiteral("FILIAL"), p.vFilial);
    setBol.open();

    db::Query& cfg = DM->CFG;
    cfg.close();
    cfg.setSql(QStringLiteral("select * from CFG where NROHD = :NROHD and FILIAL = :FILIAL"));
    // The workstation row is found by disk number and branch together, so the same machine can
    // have different settings in each branch.
    cfg.setParam(QStringLiteral("NROHD"), QString::number(p.NrHDLocal));
    cfg.setParam(QStringLiteral("FILIAL"), p.vFilial);
    cfg.open();

    // The menu builder reads CFG.TIPO_MENU: 0, or no row for this branch, gives the ribbon.
    if (p.constroiMenu)
        p.constroiMenu();
}

bool TFrmSenha::Ativo(const QString& coluna)
{
    return DM->US.fieldByName(coluna).asBoolean();
}

bool ChecaSenha()
{
    Principal& p = principal();
    // Cleared first, so that only a login that reaches finaliza counts, however the dialog is
    // closed.
    p.bSenha = false;
    {
        TFrmSenha frm;
        FrmSenha = &frm;
        // Declared after frm and therefore destroyed before it: the global pointer is cleared
        // while the dialog still exists, also when showModal throws.
        struct Solta {
            ~Solta() { FrmSenha = nullptr; }
        } solta;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // Override cursors form a stack, so they are taken off until none is left; a single
            // restore could leave a busy cursor over the login.
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
        frm.showModal();
    }
    if (!p.bSenha)
        return false;
    // Runs after the inner block, when the dialog is gone and AtivaMenu has opened CFG for the
    // chosen branch.
    checaParametrosMaquina();
    return true;
}

} // namespace nvx::core
