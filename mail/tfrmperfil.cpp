/*
 * Lets the logged-in user edit the e-mail columns of his own row. The constructor builds the
 * widgets and copies the values out of DM->US by hand, so nothing typed reaches the database until
 * BtnOKClick hands it to GravaPerfilEmail. DM->US must already stand on the user's row when the
 * window is built, and it is put back there after the save, because other code reads the sender
 * from its current row.
 */
#include "mail/tfrmperfil.h"

#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "mail/perfilemail.h"
#include "platform/base/utf8.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nvx::mail {

using core::DM;

namespace {

// The length limit also cuts text set by the program, not just typed text. If a column is widened,
// widen its limit too, or a longer stored value is loaded cut and saved that way.
QLineEdit* edit(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

// The column of the user's row as DM->US holds it (the login left it there).
QVariant coluna(const char* nome)
{
    // A missing row, an unknown column and a null all give an invalid QVariant, which the
    // constructor's conversions turn into "", 0 or false; a user with no profile therefore sees a
    // blank form.
    if (!DM || !DM->US.active() || DM->US.eof())
        return {};
    const db::Field* f = DM->US.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->value() : QVariant();
}

} // namespace

TFrmPerfil::TFrmPerfil(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmPerfil"));
    setWindowTitle(u8("Email do Usuário"));
    BtnOK->setText(QStringLiteral("&OK"));
    BtnOK->setToolTip(QStringLiteral("Gravar"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    setFixedSize(420, 380);

    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    LblUsuario = core::CriaRotulo(corpo, "LblUsuario");
    LblUsuario->setText(u8("Usuário: ") + core::principal().vUsuario);
    QFont negrito = LblUsuario->font();
    negrito.setBold(true);
    LblUsuario->setFont(negrito);
    lay->addWidget(LblUsuario);

    auto* grupo = new QGroupBox(QStringLiteral("Configuração para envio de email"), corpo);
    auto* form = new QFormLayout(grupo);
    DBEmail = core::Minusculas(edit(grupo, "DBEmail", 50));
    DBNomeEmail = edit(grupo, "DBNomeEmail", 60);
    DBCargoEmail = edit(grupo, "DBCargoEmail", 60);
    DBTelEmail = edit(grupo, "DBTelEmail", 20);
    DBServPop = edit(grupo, "DBServPop", 50);
    DBUserId = edit(grupo, "DBUserId", 50);
    DBServSmtp = edit(grupo, "DBServSmtp", 50);
    DBPortaSmtp = new QSpinBox(grupo);
    DBPortaSmtp->setObjectName(QStringLiteral("DBPortaSmtp"));
    // The whole range of TCP ports, plus 0, which is what an empty PORTASMTP column loads as.
    DBPortaSmtp->setRange(0, 65535);
    DBSSL = new QCheckBox(QStringLiteral("Usar SSL"), grupo);
    DBSSL->setObjectName(QStringLiteral("DBSSL"));
    DBSenha = edit(grupo, "DBSenha", 15);
    DBSenha->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("E-mail:"), DBEmail);
    form->addRow(QStringLiteral("Nome:"), DBNomeEmail);
    form->addRow(QStringLiteral("Cargo:"), DBCargoEmail);
    form->addRow(QStringLiteral("Tel:"), DBTelEmail);
    form->addRow(QStringLiteral("Servidor POP3"), DBServPop);
    form->addRow(QStringLiteral("Nome da Conta"), DBUserId);
    form->addRow(QStringLiteral("Servidor SMTP"), DBServSmtp);
    form->addRow(QStringLiteral("Porta SMTP"), DBPortaSmtp);
    form->addRow(QString(), DBSSL);
    form->addRow(QStringLiteral("Senha"), DBSenha);
    lay->addWidget(grupo);
    // The cast is unchecked, so the base form's layout has to be a QVBoxLayout. Index 0 puts the
    // fields above what the base already laid out, and the stretch gives them the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    DBEmail->setText(coluna("EMAIL").toString().trimmed());
    DBNomeEmail->setText(coluna("NOME_EMAIL").toString());
    DBCargoEmail->setText(coluna("CARGO_EMAIL").toString());
    DBTelEmail->setText(coluna("TEL_EMAIL").toString());
    DBServPop->setText(coluna("SERVPOP").toString());
    DBUserId->setText(coluna("USERID").toString());
    DBServSmtp->setText(coluna("SERVSMTP").toString());
    DBPortaSmtp->setValue(coluna("PORTASMTP").toInt());
    DBSSL->setChecked(coluna("SSL").toBool());
    // The stored password stays in the database: the edit starts empty.
}

// The order matters: if the write throws, the window stays open with everything still typed, and
// mrOk is set only after the dataset is back on the user's row.
void TFrmPerfil::BtnOKClick()
{
    PerfilEmail p;
    p.email = DBEmail->text();
    p.nome = DBNomeEmail->text();
    p.cargo = DBCargoEmail->text();
    p.tel = DBTelEmail->text();
    p.servPop = DBServPop->text();
    p.userId = DBUserId->text();
    p.servSmtp = DBServSmtp->text();
    p.porta = DBPortaSmtp->value();
    p.ssl = DBSSL->isChecked();
    const QString usuario = core::principal().vUsuario;
    // The password travels apart from the profile, so that an empty edit can mean "keep the stored
    // one".
    GravaPerfilEmail(DM->connection(), usuario, p, DBSenha->text());
    DBSenha->clear();
    DM->US.close();
    DM->US.open();
    // Reopening does not by itself return to the user's row. Without this, pedidoDoBuffer could
    // sign an order with another user's name and e-mail.
    DM->US.locate(QStringLiteral("NOME"), usuario);
    setModalResult(ui::mrOk);
}

} // namespace nvx::mail
