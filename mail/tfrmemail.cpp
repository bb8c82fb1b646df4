/*
 * Builds the e-mail form, fills it from the operation in progress and sends the message through
 * the configured account. The constructor creates the widgets and ends with FormCreate, which sets
 * the subject, the recipient and the layout boxes according to the context's Op. EnviaEmail then
 * builds the body if a layout box is in use, gathers the fields into a MIME message and passes it
 * to EnviaPelaConta, which does the checks and the SMTP work without touching the screen. The
 * result comes back as an Envio value, from which EnviaEmail sets Enviou, closes the form or
 * chooses the message.
 */
#include "mail/tfrmemail.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "mail/arquivopedidoff.h"
#include "mail/perfilemail.h"
#include "platform/base/utf8.h"
#include "platform/net/smtpclient.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nvx::mail {

using core::DM;

// Empty until some other code assigns it. Calling an empty std::function throws
// std::bad_function_call, so test it before use.
std::function<bool(TFrmEmail&, const QString&)> TFrmEmail::GeraPdfOrcamento;

namespace {

// Reads a field as trimmed text and gives an empty string when the data set is closed or has no
// current row, so callers need no check of their own.
QString campo(db::DataSet& ds, const char* nome)
{
    return ds.active() && !ds.eof() ? ds[QString::fromLatin1(nome)].asString().trimmed() : QString();
}

} // namespace

// The account comes whole from one row: the user's if its EMAIL is not blank, otherwise the
// company's. The two are never mixed, so a user with an address but no server gets an empty host
// and not the company's.
TFrmEmail::Conta TFrmEmail::ContaEnvio()
{
    Conta c;
    if (!DM)
        return c;
    const bool usuario = !campo(DM->US, "EMAIL").isEmpty();
    // The casts give both branches the common base type, so that a single reference can stand for
    // either table.
    db::DataSet& ds = usuario ? static_cast<db::DataSet&>(DM->US) : static_cast<db::DataSet&>(DM->Empr);
    c.email = campo(ds, "EMAIL");
    c.host = campo(ds, usuario ? "SERVSMTP" : "SERVIDOR");
    c.usuario = campo(ds, "USERID");
    // Read without campo(), which would trim it: the sealed password is passed on exactly as
    // stored.
    c.senha = ds.active() && !ds.eof() ? ds[QString::fromLatin1(usuario ? "SENHAEMAIL" : "SENHA")].asString() : QString();
    c.porta = ds.active() && !ds.eof() ? ds[QStringLiteral("PORTASMTP")].asInteger() : 0;
    // A null SSL field counts as off.
    c.ssl = ds.active() && !ds.eof() && !ds[QStringLiteral("SSL")].isNull() && ds[QStringLiteral("SSL")].asBoolean();
    return c;
}

TFrmEmail::TFrmEmail(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(QStringLiteral("Envio de E-mail"));
    auto* grade = new QGridLayout(this);
    auto rotulo = [this](const QString& texto, const char* nome = nullptr) {
        auto* l = new QLabel(texto, this);
        if (nome)
            l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto edit = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    LblOp = rotulo(u8("Operação:"), "LblOp");
    LblDescricao = rotulo(u8("Descrição"), "LblDescricao");
    Emailto = core::Minusculas(edit("Emailto"));
    CopiaTo = core::Minusculas(edit("CopiaTo"));
    BccTo = core::Minusculas(edit("BccTo"));
    EdAssunto = edit("EdAssunto");
    cboPriority = new QComboBox(this);
    cboPriority->setObjectName(QStringLiteral("cboPriority"));
    // The order must match the prioridades array in EnviaEmail, which is indexed by the position
    // in this box; index 2, chosen below, is Normal.
    cboPriority->addItems({QStringLiteral("Urgente"), QStringLiteral("Alta"), QStringLiteral("Normal"), QStringLiteral("Baixa")});
    cboPriority->setCurrentIndex(2);
    chkReturnReciept = new QCheckBox(QStringLiteral("Confirmar &Recebimento"), this);
    chkReturnReciept->setObjectName(QStringLiteral("chkReturnReciept"));
    TitLayout = rotulo(QStringLiteral("Layout:"), "TitLayout");
    Layout = new QComboBox(this);
    Layout->setObjectName(QStringLiteral("Layout"));
    Layout->addItem(QStringLiteral("HTML"));
    Layout->addItems(LeiautesArquivoPedido());
    LayoutOrc = new QComboBox(this);
    LayoutOrc->setObjectName(QStringLiteral("LayoutOrc"));
    LayoutOrc->addItems({QStringLiteral("HTML"), QStringLiteral("MPSC (PDF + TXT)"), QStringLiteral("PDF Anexo")});
    // Hidden boxes are more than a matter of looks: EnviaEmail takes a box's visibility as the
    // sign that its body builder must run, and FormCreate shows the one that applies.
    for (QWidget* w : {static_cast<QWidget*>(TitLayout), static_cast<QWidget*>(Layout), static_cast<QWidget*>(LayoutOrc)})
        w->setVisible(false);
    MemoEmail = new QPlainTextEdit(this);
    MemoEmail->setObjectName(QStringLiteral("MemoEmail"));
    MemoEmail->setVisible(false);
    BtnEmail = new QPushButton(QStringLiteral("&Enviar"), this);
    BtnEmail->setObjectName(QStringLiteral("BtnEmail"));
    BtnEmail->setProperty("Tag", 9);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setProperty("Tag", 2);

    grade->addWidget(LblOp, 0, 0);
    grade->addWidget(LblDescricao, 0, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Enviar para:")), 1, 0);
    grade->addWidget(Emailto, 1, 1, 1, 3);
    grade->addWidget(rotulo(u8("Com Cópia:")), 2, 0);
    grade->addWidget(CopiaTo, 2, 1, 1, 3);
    grade->addWidget(rotulo(u8("Cópia oculta")), 3, 0);
    grade->addWidget(BccTo, 3, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Assunto:")), 4, 0);
    grade->addWidget(EdAssunto, 4, 1, 1, 3);
    grade->addWidget(cboPriority, 5, 1);
    grade->addWidget(chkReturnReciept, 5, 2);
    grade->addWidget(TitLayout, 6, 0);
    grade->addWidget(Layout, 6, 1);
    grade->addWidget(LayoutOrc, 6, 2);
    grade->addWidget(MemoEmail, 7, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnEmail);
    botoes->addWidget(BtnSair);
    grade->addLayout(botoes, 8, 0, 1, 4);
    connect(BtnEmail, &QPushButton::clicked, this, [this] { EnviaEmail(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

    // Has to stay last, since it writes to widgets created above.
    FormCreate();
}

TFrmEmail::~TFrmEmail() = default;

void TFrmEmail::FormCreate()
{
    core::LISTA_IMAGENS(this);
    MostraMsg = true;
    setWindowTitle(QStringLiteral("Envio de Email: ") + ContaEnvio().email);
    // The rest of the form depends on this text. "Outras" leaves subject, recipient and layouts
    // untouched, for whoever opens the form to fill in.
    const QString op = core::contexto().Op;
    if (op == QLatin1String("Outras"))
        return;
    // Also the word for any operation not listed below.
    QString palavra = QStringLiteral("Pedido");
    if (op == u8("Orçamento"))
        palavra = u8("Orçamento");
    else if (op == QLatin1String("Reserva"))
        palavra = QStringLiteral("Reserva");
    else if (op == QLatin1String("Ped Filial"))
        palavra = QStringLiteral("Pedido de Filial");
    else if (op == QLatin1String("PendFF"))
        palavra = u8("Pendências");
    // Stays empty when there is no open order. With order 77 and company Livraria the subject
    // reads "Pedido 77 - Livraria".
    const QString nped = DM && DM->AuxCtr.active() && !DM->AuxCtr.isEmpty() ? DM->AuxCtr[QStringLiteral("NPED")].asString()
                                                                            : QString();
    EdAssunto->setText(palavra + QLatin1Char(' ') + nped + QStringLiteral(" - ") + (DM ? campo(DM->Empr, "NOME") : QString()));
    if (op == QLatin1String("Pedido") || op == QLatin1String("PendFF")) {
        // The file layouts read an order's items, which the pending-items list has not.
        if (op == QLatin1String("PendFF")) {
            Layout->clear();
            Layout->addItem(QStringLiteral("HTML"));
        }
        TitLayout->setVisible(true);
        Layout->setVisible(true);
    } else if (op == u8("Orçamento") && DM && campo(DM->Base, "CODIGO") == QLatin1String("3153")) {
        // Other budgets keep this box hidden, so EnviaEmail skips Corpo_OrcExito for them.
        TitLayout->setVisible(true);
        LayoutOrc->setVisible(true);
    }
    // A suggestion from the current CF row, which the user can overwrite before sending.
    if (DM)
        Emailto->setText(campo(DM->CF, "EMAIL").toLower());
}

// Both buttons go together, so during a sending the user can neither start a second one nor close
// the form with Sair.
void TFrmEmail::habilita(bool on)
{
    BtnEmail->setEnabled(on);
    BtnSair->setEnabled(on);
}

// Runs in a fixed order: recipient check, body, message, sending, result. With MostraMsg off it
// shows no message of its own, and the caller learns the outcome from Enviou.
void TFrmEmail::EnviaEmail()
{
    // Checked before the buttons are disabled, so this return has nothing to undo.
    if (Emailto->text().trimmed().isEmpty()) {
        if (MostraMsg)
            ui::ui().message(QStringLiteral("Atenção"), u8("Preencha o destinatário."), ui::Icon::Warning, ui::Ok | ui::Cancel);
        return;
    }
    core::Ampulheta ampulheta;
    habilita(false);
    // Cleared first, so a failed second attempt does not leave the success of an earlier one
    // standing.
    Enviou = false;
    // Each exit after habilita(false) must pass through here, or the form would stay with its
    // buttons disabled. It also runs before the result messages, which then appear without the
    // hourglass.
    auto volta = [&] {
        ampulheta.desliga();
        habilita(true);
    };
    // isVisibleTo also works when the form itself is not on screen. A false result from the
    // builder ends the sending with no message from here.
    if (Layout->isVisibleTo(this) && !Corpo_FornFil()) {
        volta();
        return;
    }
    if (LayoutOrc->isVisibleTo(this) && LayoutOrc->currentText() != QLatin1String("HTML") && !Corpo_OrcExito()) {
        volta();
        return;
    }

    // Read again at each sending, so account changes made since the form opened take effect.
    const Conta conta = ContaEnvio();
    net::MensagemMime m;
    static const net::MensagemMime::Prioridade prioridades[] = {
        net::MensagemMime::Prioridade::Urgente, net::MensagemMime::Prioridade::Alta, net::MensagemMime::Prioridade::Normal,
        net::MensagemMime::Prioridade::Baixa};
    // currentIndex is -1 when nothing is selected; the clamp keeps the index inside the array of
    // four.
    m.prioridade = prioridades[std::clamp(cboPriority->currentIndex(), 0, 3)];
    if (chkReturnReciept->isChecked())
        m.confirmacaoLeitura = conta.email;
    m.assunto = EdAssunto->text().trimmed();
    m.para = net::MensagemMime::divideEnderecos(Emailto->text().trimmed());
    m.copia = net::MensagemMime::divideEnderecos(CopiaTo->text().trimmed());
    m.oculta = net::MensagemMime::divideEnderecos(BccTo->text().trimmed());
    m.corpo = Body.join(QStringLiteral("\r\n"));
    m.html = BodyHtml;
    QString recusa;
    // The loop goes on after a missing file, but the isEmpty test keeps the first name for the
    // message.
    for (const QString& a : Anexos)
        if (!m.anexaArquivo(a) && recusa.isEmpty())
            recusa = u8("Anexo não encontrado: ") + QFileInfo(a).fileName();
    // One missing attachment is enough to stop here, before the password is read or a connection
    // opened.
    const Envio envio = recusa.isEmpty() ? EnviaPelaConta(conta, m, &recusa, rastreio_) : Envio::Recusado;
    volta();
    if (envio == Envio::Enviado) {
        Enviou = true;
        if (MostraMsg)
            ui::ui().message(QStringLiteral("Envio de Email"), QStringLiteral("Email enviado com sucesso."),
                             ui::Icon::Information);
        // Only a success closes the form; after a failure it stays open with the fields as typed.
        setModalResult(ui::mrOk);
        return;
    }
    if (!MostraMsg)
        return;
    switch (envio) {
    case Envio::SenhaIlegivel:
        ui::ui().message(QStringLiteral("Envio de email"), SenhaIlegivel(), ui::Icon::Error);
        break;
    case Envio::Recusado:
        // Refused here, before any connection: an address, the subject or an
        // attachment that cannot go out as it is.
        ui::ui().message(QStringLiteral("Envio de email"), u8("Ocorreram problemas no envio do E-mail\r") + recusa,
                         ui::Icon::Error);
        break;
    case Envio::FalhaConexao:
        ui::ui().message(QStringLiteral("Envio de email"),
                         u8("Erro na conexão.\rVerifique sua conexão com a Internet ou configurações de email\rnos "
                            "parâmetros do sistema."),
                         ui::Icon::Error);
        break;
    // FalhaEnvio ends up here: the connection worked but the message was not accepted.
    default:
        ui::ui().message(QStringLiteral("Envio de email"), QStringLiteral("Ocorreram problemas no envio do E-mail"),
                         ui::Icon::Error);
    }
}

// Goes from the cheapest check to the network: password, message, then connection. It writes the
// sender into m, which is why m is not const, and motivo is filled only for Recusado and may be
// null.
TFrmEmail::Envio TFrmEmail::EnviaPelaConta(const Conta& conta, net::MensagemMime& m, QString* motivo,
                                           const std::function<void(const QString&)>& rastreio)
{
    net::ContaSmtp smtp;
    smtp.host = conta.host;
    smtp.porta = conta.porta;
    smtp.usuario = conta.usuario;
    smtp.tlsImplicito = conta.ssl;
    // Sealed under another installation's key, or this workstation has none:
    // nothing is sent with a password that cannot be read.
    if (!SenhaEmail(conta.senha, smtp.senha))
        return Envio::SenhaIlegivel;
    // Must be set before texto(), which builds the message and would otherwise do so without a
    // sender.
    m.remetente = conta.email;
    QString recusa;
    // Called only for its refusal reason; the generated text is dropped here.
    m.texto(&recusa);
    if (!recusa.isEmpty()) {
        if (motivo)
            *motivo = recusa;
        return Envio::Recusado;
    }
    net::SmtpClient cliente;
    cliente.setRastreio(rastreio);
    net::ErroRede erro;
    // Starts as true, so a failure that leaves the field untouched is reported as a connection
    // problem and not as a refusal by the server.
    erro.naConexao = true;
    if (cliente.envia(smtp, m, &erro))
        return Envio::Enviado;
    return erro.naConexao ? Envio::FalhaConexao : Envio::FalhaEnvio;
}

} // namespace nvx::mail
