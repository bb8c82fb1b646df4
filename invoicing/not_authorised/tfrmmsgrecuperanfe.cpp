/*
 * Asks for the logged-in user's password before an XML recovery goes ahead. The constructor puts
 * the warning lines, the user name and the password field above what the base prompt already laid
 * out, then relabels the inherited buttons. BtnOKClick replaces the base's handler and reports the
 * outcome through the modal result, mrOk or mrCancel.
 */
#include "invoicing/not_authorised/tfrmmsgrecuperanfe.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::invoicing {

namespace {

// Each entry becomes a label of its own, in this order. Some sentences run on into the next entry,
// so moving one breaks the text.
const char* const kAvisoRecupera[] = {
    "Consulte a nota direto na SEFAZ antes de tentar recuperar o XML.",
    "Confira se a nota é igual ao pedido (Destinatário, itens, valores etc)",
    "Só podem ser recuperadas Notas Autorizadas/Canceladas.",
    "Só execute a rotina se você já CONSULTOU, e tem CERTEZA que ",
    "o PEDIDO é igual a NOTA AUTORIZADA NA SEFAZ. ",
    "MUITA ATENÇÃO: Usar Número de autorização de uma Nota Fiscal ",
    "em outra nota é FRAUDE!",
};

} // namespace

TFrmMsgRecuperaNFe::TFrmMsgRecuperaNFe(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmMsgRecuperaNFe"));
    setWindowTitle(QStringLiteral("Recupera XML de NFe/NFCe"));
    setFixedSize(480, 300);
    auto* texto = new QVBoxLayout;
    QLabel* cuidado = core::CriaRotulo(this, "LblCuidado", "CUIDADO: ROTINA PERIGOSA!");
    QFont negrito = cuidado->font();
    negrito.setBold(true);
    cuidado->setFont(negrito);
    texto->addWidget(cuidado);
    int i = 0;
    for (const char* linha : kAvisoRecupera)
        texto->addWidget(core::CriaRotulo(this, QStringLiteral("LblAviso%1").arg(++i).toLatin1().constData(), linha));
    auto* senha = new QGridLayout;
    senha->addWidget(core::CriaRotulo(this, "LblUsuarioTit", "Usuário:"), 0, 0);
    LblUsuario = core::CriaRotulo(this, "LblUsuario", "");
    LblUsuario->setText(core::principal().vUsuario);
    senha->addWidget(LblUsuario, 0, 1);
    senha->addWidget(core::CriaRotulo(this, "LblSenha", "Senha:"), 1, 0);
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    // textEdited fires on typing but not on setText, so the rewrite does not trigger itself.
    // setText sends the cursor to the end, hence the saved position.
    connect(EdtSenha, &QLineEdit::textEdited, EdtSenha, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EdtSenha->cursorPosition();
            EdtSenha->setText(t.toUpper());
            EdtSenha->setCursorPosition(pos);
        }
    });
    senha->addWidget(EdtSenha, 1, 1);
    texto->addLayout(senha);
    // Index 0 places the warning above the base's own content. The cast holds only while the base
    // form's layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, texto);
    BtnOK->setText(QStringLiteral("Recuperar"));
    BtnCancelar->setText(QStringLiteral("Sair"));
    BtnOK->setEnabled(core::UsuarioTemDireito(QStringLiteral("ADMIN")));
}

void TFrmMsgRecuperaNFe::BtnOKClick()
{
    if (core::SenhaDoUsuarioLogado(EdtSenha->text())) {
        setModalResult(ui::mrOk);
        return;
    }
    EdtSenha->clear();
    ui::error(QStringLiteral("Senha inválida"), QStringLiteral("Atenção!"));
    // The count starts at 0, so the first and second wrong passwords return the focus to the
    // emptied field and the third cancels.
    if (++Tentativas >= 3)
        setModalResult(ui::mrCancel);
    else
        EdtSenha->setFocus();
}

} // namespace nvx::invoicing
