/*
 * Dialog that changes one user's password. The constructor fixes whose password it is and reads
 * that user's row to decide whether the current password is asked. Both the OK button and Enter on
 * the last field end in BtOkClick, which checks the typed pair, calls TrocaSenha and closes the
 * dialog only on success.
 */
#include "core/admin/tfrmaltsen.h"

#include "core/admin/direitos.h"
#include "core/admin/senhadigitada.h"
#include "core/forms/componentes.h"
#include "core/admin/usuarios.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/ui/ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::core {

namespace {

QLineEdit* criaSenha(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    Maiusculas(e);
    return e;
}

} // namespace

// An empty usuario stands for the logged-in user, the case Executa relies on.
TFrmAltSen::TFrmAltSen(QWidget* parent, const QString& usuario)
    : TFrmBase(parent), usuario_(usuario.isEmpty() ? principal().vUsuario : usuario)
{
    setObjectName(QStringLiteral("FrmAltSen"));
    setWindowTitle(QStringLiteral("Alteração de Senha"));
    resize(345, 148);
    auto* form = new QFormLayout(this);
    LblUsuario = new QLabel(usuario_, this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    QFont negrito = LblUsuario->font();
    negrito.setBold(true);
    LblUsuario->setFont(negrito);
    form->addRow(QStringLiteral("Usuário:"), LblUsuario);
    EdtAtual = criaSenha(this, "EdtAtual");
    form->addRow(QStringLiteral("Senha Atual:"), EdtAtual);
    EdtSenha = criaSenha(this, "EdtSenha");
    form->addRow(QStringLiteral("Nova Senha:"), EdtSenha);
    EdtConf = criaSenha(this, "EdtConf");
    form->addRow(QStringLiteral("Confirme:"), EdtConf);
    auto* botoes = new QHBoxLayout;
    BtOk = new QPushButton(QStringLiteral("&OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setProperty("Tag", 9);
    BtCancela = new QPushButton(QStringLiteral("Cancela&r"), this);
    BtCancela->setObjectName(QStringLiteral("BtCancela"));
    BtCancela->setProperty("Tag", 10);
    botoes->addWidget(BtOk);
    botoes->addWidget(BtCancela);
    form->addRow(botoes);
    LISTA_IMAGENS(this);

    // The current password is asked only of a user who has one.
    const QVariantMap linha = LeUsuario(DM->connection(), usuario_);
    // A null or absent SENHA converts to an empty string, so both count as having no password. The
    // hidden field still exists, and BtOkClick passes its empty text on.
    const bool temSenha = !linha.value(QStringLiteral("SENHA")).toString().isEmpty();
    EdtAtual->setVisible(temSenha);
    // The label is a separate widget and would stay on screen if only the field were hidden.
    form->labelForField(EdtAtual)->setVisible(temSenha);

    // No exception may leave a Qt slot, so whatever BtOkClick doesn't handle itself ends in
    // TrataExcecao.
    connect(BtOk, &QPushButton::clicked, this, [this] {
        try {
            BtOkClick();
        } catch (...) {
            TrataExcecao(std::current_exception());
        }
    });
    connect(BtCancela, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

void TFrmAltSen::Executa()
{
    // The support user passes without ExigeDireito being called at all.
    if (!EhUsuarioSuporte(principal().vUsuario) && !ExigeDireito(QStringLiteral("NSENHA")))
        return;
    TFrmAltSen f;
    f.showModal();
}

void TFrmAltSen::BtOkClick()
{
    if (!SenhaDigitadaConfere(EdtSenha, EdtConf, true))
        return;
    try {
        // Runs only after the new password and its confirmation were accepted. A refusal shows its
        // message and keeps the dialog open.
        TrocaSenha(DM->connection(), usuario_, EdtAtual->text(), EdtSenha->text());
    } catch (const RecusaUsuario& r) {
        ui::warning(r.mensagem());
        // The refused current password must be typed again. When that field is hidden, the focus
        // goes to the new password instead.
        EdtAtual->clear();
        (EdtAtual->isHidden() ? EdtSenha : EdtAtual)->setFocus();
        return;
    }
    setModalResult(ui::mrOk);
}

void TFrmAltSen::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control; on a button it presses it, and in the
    // confirmation, the last field, it confirms.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Tested first, so Enter on BtCancela cancels rather than moving on.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        if (focusWidget() == EdtConf) {
            BtOk->click();
            return;
        }
        focusNextChild();
        return;
    }
    TFrmBase::keyPressEvent(event);
}

} // namespace nvx::core
