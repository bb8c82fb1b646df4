/*
 * Checks the e-mail form from end to end: how it opens for each kind of operation, the letters and
 * order files it builds, and what it sends or refuses to send. The fixture fills one company,
 * user, base and customer row, then reloads the shared DM tables, because a form takes its data
 * from those and from the global contexto().Op. A test therefore changes rows first, calls
 * recarrega() or sets Op next, and constructs the form last. Letters are compared with reference
 * files, sent mail is read back from a local SMTP server's output folder, and message boxes are
 * captured by ScopedUi.
 */
#include "core/principal/contextooperacao.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "mail/tfrmemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include "platform/testing/arquivoteste.h"
#include <gtest/gtest.h>

using namespace nvx;
using nvx::core::DM;
using nvx::mail::TFrmEmail;
using nvx::testing::ServidorLocal;

namespace {

// Used in two forms: stored in EMPRESA through Segredo::protege, and given as plain text to the
// local server as the login it expects. The tests also search the trace and the messages for this
// text.
const QString kSenha = QStringLiteral("Smtp#Senha-7");
// Compared whole, including the carriage returns between its lines. The same text is expected for
// an untrusted certificate and for an empty host name.
const QString kFalhaConexao =
    u8("Erro na conexão.\rVerifique sua conexão com a Internet ou configurações de email\rnos parâmetros do sistema.");


// The reviewed reference of a letter; a missing one fails the test.
QString referencia(const char* nome)
{
    // NVX_MAIL_TEST_DATA must be a string literal defined by the build, since it is joined to "/"
    // at compile time.
    const QString caminho = QStringLiteral(NVX_MAIL_TEST_DATA "/") + QLatin1String(nome);
    const QByteArray b = nvx::testing::leArquivo(caminho);
    // EXPECT is used because an ASSERT macro cannot stand in a function that returns a value;
    // after a failure the caller goes on with an empty text.
    EXPECT_FALSE(b.isEmpty()) << "missing reference " << caminho.toStdString();
    // Carriage returns and outer blanks are dropped here, while corpo() joins with "\n" and trims
    // nothing. A body that begins or ends with a blank line therefore differs from its reference.
    return QString::fromUtf8(b).remove(QLatin1Char('\r')).trimmed();
}

// Holds the rows, temporary folders and local server shared by the database tests. What SetUp
// changes in global objects is put back or cleared in TearDown, so a new global setting needs a
// matching line there.
class TFrmEmailTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and its TearDown last, so the changes made here to globals
        // and tables lie inside its lifetime.
        SistemaTest::SetUp();
        ServidorLocal::preparaRede(pasta_.path());
        installSettings().set(QStringLiteral("Email/EnderecoTimbres"), QStringLiteral("https://timbres.example"));
        installSettings().set(QStringLiteral("Email/PortalNFe"), QStringLiteral("http://www.nfe.fazenda.gov.br/portal"));
        // "Outras" is the neutral operation: a form opened under it has no subject and no
        // recipient, which lets a test fill in just the fields it needs.
        core::contexto().Op = QStringLiteral("Outras");
        // The old value must be saved before the next line replaces it, as TearDown restores it
        // from dirdados_.
        dirdados_ = core::principal().Dirdados;
        core::principal().Dirdados = pasta_.path() + QLatin1Char('/');
        exec(QStringLiteral("DELETE FROM EMPRESA"));
        // The names and the address carry "&" and "<centro>" so that the references show how each
        // body writes markup characters. PORTASMTP stays 0 until sink() stores the port of a
        // running server.
        exec(QStringLiteral(
                 "INSERT INTO EMPRESA (FILIAL, NOME, RAZSOCIAL, EMAIL, SERVIDOR, USERID, SENHA, PORTASMTP, TELCOM, TELRES, "
                 "SITE, ENDERECO, NUM, COMPLEMENTO, CEP, CIDADE, ESTADO, CGC, INSCR, CONTATO, LTIMBRE1, LTIMBRE2, TIMBREWEB, "
                 "DIRNFE) VALUES ('001', 'Livraria & Cia', 'LIVRARIA E CIA LTDA', 'loja@livraria.com.br', 'localhost', "
                 "'loja@livraria.com.br', ?, 0, '(21) 3333-4444', '(21) 2222-1111', 'www.livraria.com.br', 'Rua A', '10', "
                 "'sala 2', '20000-000', 'Rio de Janeiro', 'RJ', '12.345.678/0001-90', '123', 'Ana', 'Livraria & Cia', "
                 "'Rua A, 10 <centro>', 'logo.jpg', ?)"),
             {Segredo::protege(kSenha), QString(pasta_.path() + QStringLiteral("/NFE"))});
        exec(QStringLiteral("DELETE FROM US"));
        // With an empty address the form sends from the company's account. Giving this row an
        // address switches the form to the user's account.
        exec(QStringLiteral("INSERT INTO US (NOME, EMAIL) VALUES ('MARIA', '')"));
        exec(QStringLiteral("DELETE FROM BASE"));
        exec(QStringLiteral("INSERT INTO BASE (CODIGO) VALUES ('3001')"));
        exec(QStringLiteral("DELETE FROM CLIFORN"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, COMPLEMENTO, CONTATO, EMAIL) VALUES "
                            "('000123', 'C', ?, 'Av. Brasil', '500', 'bl 2', 'Jo\u00e3o', 'Cliente@Escola.org')"),
             {u8("Escola <b>São</b> & Filhos")});
        // The rows were written by plain SQL, so the DM tables must be reopened to see them before
        // a form is built.
        recarrega();
        // These three buffers start empty for each test, and the tests fill them through item().
        DM->AuxPed.createDataSet();
        DM->AUXPEDFF.createDataSet();
        DM->AuxCtr.createDataSet();
    }
    void TearDown() override
    {
        installSettings().clear();
        core::contexto().Op.clear();
        core::principal().Dirdados = dirdados_;
        SistemaTest::TearDown();
    }
    // Closes and reopens the company, user and base tables and selects customer 000123 again. Call
    // it after each exec() that alters those rows; without it the form would work from what was
    // read before the change.
    void recarrega()
    {
        for (db::DataSet* t : {static_cast<db::DataSet*>(&DM->Empr), static_cast<db::DataSet*>(&DM->US),
                               static_cast<db::DataSet*>(&DM->Base)}) {
            t->close();
            t->open();
        }
        // A failed ASSERT leaves just this helper; the test that called it keeps running with the
        // failure recorded.
        ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("000123")));
    }
    // Appends one row and posts it. A QVariantMap iterates in key order, so the fields are
    // assigned alphabetically, not in the order written in the test. Fields not named in the map
    // are left as append() set them.
    void item(db::DataSet& ds, const QVariantMap& valores)
    {
        ds.append();
        for (auto it = valores.begin(); it != valores.end(); ++it)
            ds[it.key()] = it.value();
        ds.post();
    }
    // Starts the local SMTP server in the given mode and points the company row at its port. SSL
    // becomes true for "implicit" and null for another mode, so "starttls" runs with a null flag.
    // The rows are reloaded at the end, hence a form must be created after this call.
    bool sink(const QString& modo, const QString& certificado = QStringLiteral("server"))
    {
        const bool ok = servidor_.inicia({QStringLiteral("smtp"), modo, ServidorLocal::certificados(), saida_.path(),
                                          QStringLiteral("loja@livraria.com.br"), kSenha, certificado});
        EXPECT_TRUE(ok) << servidor_.erros().toStdString();
        exec(QStringLiteral("UPDATE EMPRESA SET PORTASMTP = ?, SSL = ?"),
             {servidor_.porta(), modo == QLatin1String("implicit") ? QVariant(true) : QVariant()});
        recarrega();
        return ok;
    }
    // Reads the n-th message saved by the server, counting from 1, through the script's "parse"
    // command. If the file is missing or the output is not JSON the result is an empty object, so
    // the field checks fail rather than crash.
    QJsonObject recebida(int n)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {ServidorLocal::script(), QStringLiteral("parse"),
                                                     saida_.path() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".eml")});
        p.waitForFinished(10000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Writes a file below the temporary folder, creating its parent folders first, and returns the
    // full path. The QFile destructor closes and flushes the file on return, so the caller can
    // read it at once.
    QString arquivo(const QString& nome, const QByteArray& dados)
    {
        const QString c = pasta_.path() + QLatin1Char('/') + nome;
        QDir().mkpath(QFileInfo(c).path());
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return c;
    }
    QString corpo(const TFrmEmail& f) { return f.Body.join(QLatin1Char('\n')); }

    // Members are destroyed in reverse order, so the server object goes before the folders it was
    // given paths into.
    QTemporaryDir pasta_, saida_;
    ServidorLocal servidor_;
    QString dirdados_;
};

} // namespace

// Each case sets the base code and Op before building its form, because the constructor derives
// the subject, the visible layout boxes and the recipient from them.
TEST_P(TFrmEmailTest, CriacaoPorOperacao)
{
    item(DM->AuxCtr, {{QStringLiteral("NPED"), 15}});
    struct Caso {
        const char* op;
        const char* base;
        const char* assunto;
        bool layout, layoutOrc;
    };
    // The layout box depends on both values: "Orçamento" shows LayoutOrc with base 3153 and
    // nothing with 3001, while "Pedido" with 3153 shows Layout. The subject is the operation's
    // title, the 15 from AuxCtr and the company name; "Venda" uses the title "Pedido".
    const Caso casos[] = {
        {"Orçamento", "3001", "Orçamento 15 - Livraria & Cia", false, false},
        {"Orçamento", "3153", "Orçamento 15 - Livraria & Cia", false, true},
        {"Reserva", "3001", "Reserva 15 - Livraria & Cia", false, false},
        {"Ped Filial", "3001", "Pedido de Filial 15 - Livraria & Cia", false, false},
        {"PendFF", "3001", "Pendências 15 - Livraria & Cia", true, false},
        {"Pedido", "3153", "Pedido 15 - Livraria & Cia", true, false},
        {"Venda", "3001", "Pedido 15 - Livraria & Cia", false, false},
    };
    for (const Caso& c : casos) {
        exec(QStringLiteral("UPDATE BASE SET CODIGO = ?"), {QString::fromLatin1(c.base)});
        recarrega();
        core::contexto().Op = u8(c.op);
        TFrmEmail f;
        EXPECT_EQ(f.EdAssunto->text(), u8(c.assunto)) << c.op;
        // isVisibleTo() tells whether the box would appear if the form were shown. isVisible()
        // would be false for each box here, as the form is not shown.
        EXPECT_EQ(f.Layout->isVisibleTo(&f), c.layout) << c.op;
        EXPECT_EQ(f.LayoutOrc->isVisibleTo(&f), c.layoutOrc) << c.op;
        EXPECT_EQ(f.TitLayout->isVisibleTo(&f), c.layout || c.layoutOrc) << c.op;
        EXPECT_EQ(f.Emailto->text(), QStringLiteral("cliente@escola.org"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Envio de Email: loja@livraria.com.br"));
        EXPECT_TRUE(f.MostraMsg);
        EXPECT_FALSE(f.Enviou);
    }
    core::contexto().Op = QStringLiteral("Outras");
    TFrmEmail outras;
    EXPECT_TRUE(outras.EdAssunto->text().isEmpty());
    EXPECT_TRUE(outras.Emailto->text().isEmpty());

    // Typed addresses turn lower case; a user with an e-mail sends from it.
    outras.show();
    nvx::testing::setText(outras, QStringLiteral("Emailto"), QStringLiteral("Ana@X.COM"));
    EXPECT_EQ(outras.Emailto->text(), QStringLiteral("ana@x.com"));
    exec(QStringLiteral("UPDATE US SET EMAIL = 'maria@livraria.com.br'"));
    recarrega();
    EXPECT_EQ(TFrmEmail().windowTitle(), QStringLiteral("Envio de Email: maria@livraria.com.br"));
}

// Sends a complete message and compares what the server stored with what was typed. The connection
// is encrypted from its start, which matches the true SSL flag written by sink().
TEST_P(TFrmEmailTest, EnviaPelaContaDaEmpresaComTlsImplicito)
{
    ASSERT_TRUE(sink(QStringLiteral("implicit")));
    nvx::testing::ScopedUi ui;
    TFrmEmail f;
    QStringList rastro;
    f.setRastreio([&](const QString& l) { rastro << l; });
    // Both ";" and "," separate recipients, with or without a blank after them; the To header then
    // lists the three joined by ", ".
    f.Emailto->setText(QStringLiteral("a@escola.org; b@escola.org,c@escola.org"));
    f.CopiaTo->setText(QStringLiteral("copia@escola.org"));
    f.BccTo->setText(QStringLiteral("oculta@escola.org"));
    // The outer blanks must be gone in the received Subject, and the accented letters must survive
    // header encoding.
    f.EdAssunto->setText(u8("  Orçamento 15 - Livraria São João  "));
    f.cboPriority->setCurrentIndex(1);
    f.chkReturnReciept->setChecked(true);
    f.Corpo_Boleto();
    // Since 13 is odd, i * 13 reduced to one byte passes through all 256 values every 256 steps.
    // Zero, carriage return and line feed are thus included, so an attachment handled as text
    // would not compare equal.
    QByteArray pdf;
    for (int i = 0; i < 2000; ++i)
        pdf.append(char(i * 13));
    f.AnexoBoleto(arquivo(QStringLiteral("BOL1.PDF"), pdf));
    f.EnviaEmail();
    EXPECT_TRUE(f.Enviou);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Email enviado com sucesso.")});
    EXPECT_EQ(ui.messages().front().caption, QStringLiteral("Envio de Email"));

    const QJsonObject r = recebida(1);
    const QJsonObject h = r[QStringLiteral("headers")].toObject();
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(), u8("Orçamento 15 - Livraria São João"));
    EXPECT_EQ(h[QStringLiteral("From")].toString(), QStringLiteral("loja@livraria.com.br"));
    EXPECT_EQ(h[QStringLiteral("To")].toString(), QStringLiteral("a@escola.org, b@escola.org, c@escola.org"));
    EXPECT_EQ(h[QStringLiteral("X-Priority")].toString(), QStringLiteral("2 (High)"));
    EXPECT_EQ(h[QStringLiteral("Disposition-Notification-To")].toString(), QStringLiteral("loja@livraria.com.br"));
    // The hidden recipient must be missing from the headers yet present in the envelope, whose
    // count is 1 sender + 3 To + 1 copy + 1 hidden = 6 lines.
    EXPECT_FALSE(h.contains(QStringLiteral("Bcc")));
    EXPECT_EQ(r[QStringLiteral("bodytype")].toString(), QStringLiteral("text/plain"));
    EXPECT_TRUE(r[QStringLiteral("body")].toString().contains(u8("Seguem anexos os boletos bancários")));
    const QJsonArray anexos = r[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1()), pdf);
    const QStringList envelope = QString::fromUtf8(nvx::testing::leArquivo(saida_.path() + QStringLiteral("/1.env"))).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(envelope.size(), 6); // sender and five recipients
    EXPECT_FALSE(rastro.join('\n').contains(kSenha));
    for (const auto& m : ui.messages())
        EXPECT_FALSE(m.text.contains(kSenha));
}

// A null SSL flag must still work with a server that upgrades the connection by STARTTLS. The
// second half repeats the send against a server with an untrusted certificate and expects the
// connection message.
TEST_P(TFrmEmailTest, StartTlsComFlagNuloECertificadoNaoConfiavel)
{
    {
        ASSERT_TRUE(sink(QStringLiteral("starttls")));
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.Emailto->setText(QStringLiteral("a@escola.org"));
        // Turning MostraMsg off removes even the success message, so Enviou is what tells the
        // caller the result.
        f.MostraMsg = false;
        f.EnviaEmail();
        EXPECT_TRUE(f.Enviou);
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    // A second server object is used because servidor_ is still running with the accepted
    // certificate. Just the port is updated, so SSL stays null and the certificate is what
    // differs.
    ServidorLocal outro;
    ASSERT_TRUE(outro.inicia({QStringLiteral("smtp"), QStringLiteral("starttls"), ServidorLocal::certificados(), saida_.path(),
                              QStringLiteral("loja@livraria.com.br"), kSenha, QStringLiteral("untrusted")}));
    exec(QStringLiteral("UPDATE EMPRESA SET PORTASMTP = ?"), {outro.porta()});
    recarrega();
    nvx::testing::ScopedUi ui;
    TFrmEmail f;
    f.Emailto->setText(QStringLiteral("a@escola.org"));
    f.EnviaEmail();
    EXPECT_FALSE(f.Enviou);
    EXPECT_EQ(ui.texts(), QStringList{kFalhaConexao});
    // A failed send must leave both buttons usable, so that the user can try again or close the
    // form.
    EXPECT_TRUE(f.BtnEmail->isEnabled());
    EXPECT_TRUE(f.BtnSair->isEnabled());
}

TEST_P(TFrmEmailTest, FalhasDeEnvio)
{
    // No recipient: the warning, or nothing at all without MostraMsg.
    {
        nvx::testing::ScopedUi ui;
        // Queues the reply for the warning box. A name before "::" is looked up among namespaces
        // and types, so ui::Ok is found in spite of the local variable ui.
        ui.answer(ui::Ok);
        TFrmEmail f;
        f.EnviaEmail();
        EXPECT_EQ(ui.texts(), QStringList{u8("Preencha o destinatário.")});
        f.MostraMsg = false;
        f.EnviaEmail();
        // The count stays at 1: the second attempt, with MostraMsg off, adds no message to the
        // first.
        EXPECT_EQ(ui.texts().size(), 1);
    }
    // The user's account is taken whole: its empty host fails at the connection.
    exec(QStringLiteral("UPDATE US SET EMAIL = 'maria@livraria.com.br', SERVSMTP = ''"));
    recarrega();
    {
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.Emailto->setText(QStringLiteral("a@escola.org"));
        f.EnviaEmail();
        EXPECT_FALSE(f.Enviou);
        EXPECT_EQ(ui.texts(), QStringList{kFalhaConexao});
        // The failure caption has a small "e" in "email", unlike the success caption "Envio de
        // Email"; the comparison is case sensitive.
        EXPECT_EQ(ui.messages().front().caption, QStringLiteral("Envio de email"));
    }
    // A subject with a line break is refused before any connection.
    {
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.Emailto->setText(QStringLiteral("a@escola.org"));
        // The user's empty host is still in force, so an attempt to connect would give
        // kFalhaConexao. A single message that begins differently shows that the subject was
        // refused first, and the text after the break cannot become a header.
        f.EdAssunto->setText(QStringLiteral("x\nBcc: outro@y.com"));
        f.EnviaEmail();
        EXPECT_FALSE(f.Enviou);
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts().front().startsWith(QStringLiteral("Ocorreram problemas no envio do E-mail")));
    }
}

// Compares the HTML order letter with its reference. One item has an ISBN and the other an empty
// one, and both a title and the note contain angle brackets.
TEST_P(TFrmEmailTest, CorpoPedidoComoAReferencia)
{
    exec(QStringLiteral("UPDATE EMPRESA SET SHORTNPED = ?, VLNF = 'L', NFCOD = 'ISBN'"), {true});
    recarrega();
    item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("000101")}, {QStringLiteral("ISBN"), QStringLiteral("9788535914849")},
                      {QStringLiteral("TITULO"), u8("Dom Casmurro <ed. crítica>")}, {QStringLiteral("SHORTN"), QStringLiteral("CIA")},
                      {QStringLiteral("PRLISTA"), 1234.5}, {QStringLiteral("PRUNIT"), 1000.0}, {QStringLiteral("QTDE"), 2},
                      {QStringLiteral("DESCONTO"), 19.0}, {QStringLiteral("VALOR"), 2000.0}});
    item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("000102")}, {QStringLiteral("ISBN"), QString()},
                      {QStringLiteral("TITULO"), QStringLiteral("Sem ISBN")}, {QStringLiteral("SHORTN"), QStringLiteral("ED")},
                      {QStringLiteral("PRLISTA"), 10.0}, {QStringLiteral("PRUNIT"), 10.0}, {QStringLiteral("QTDE"), 1},
                      {QStringLiteral("DESCONTO"), 0.0}, {QStringLiteral("VALOR"), 10.0}});
    // Leaves the cursor on the second row, so a body that started from the current row would lose
    // the first item. Afterwards recNo() must be 1, as Corpo_Pedido() returns to the first row.
    DM->AuxPed.last();
    TFrmEmail f;
    f.LblOp->setText(QStringLiteral("Pedido:"));
    f.LblDescricao->setText(QStringLiteral("15 - 01/03/24"));
    f.MemoEmail->setPlainText(QStringLiteral("Entregar pela manhã\nNota <urgente>"));
    f.Corpo_Pedido();
    EXPECT_TRUE(f.BodyHtml);
    EXPECT_EQ(corpo(f), referencia("corpo_pedido.html"));
    EXPECT_EQ(DM->AuxPed.recNo(), 1);
}

// The first item has a list price of 50 and a unit price of 40, a ratio of 0.8. The second has 0
// for both, where the same ratio would divide by zero, and the letter must still match its
// reference.
TEST_P(TFrmEmailTest, CorpoAtPedidoComPrecoDeListaZero)
{
    exec(QStringLiteral("UPDATE EMPRESA SET SHORTNPED = ?, VLNF = 'L', TIMBREWEB = ''"), {false});
    recarrega();
    item(DM->AUXPEDFF, {{QStringLiteral("NBOOK"), QStringLiteral("000101")}, {QStringLiteral("TITULO"), QStringLiteral("Livro A")},
                        {QStringLiteral("PRLISTA"), 50.0}, {QStringLiteral("PRUNIT"), 40.0}, {QStringLiteral("QTDE"), 3},
                        {QStringLiteral("QTBAIXA"), 1}, {QStringLiteral("ST"), QStringLiteral("F")}});
    item(DM->AUXPEDFF, {{QStringLiteral("NBOOK"), QStringLiteral("000102")}, {QStringLiteral("TITULO"), QStringLiteral("Brinde")},
                        {QStringLiteral("PRLISTA"), 0.0}, {QStringLiteral("PRUNIT"), 0.0}, {QStringLiteral("QTDE"), 1},
                        {QStringLiteral("QTBAIXA"), 0}});
    core::contexto().Op = QStringLiteral("Reserva");
    TFrmEmail f;
    f.LblOp->setText(QStringLiteral("Reserva:"));
    f.LblDescricao->setText(QStringLiteral("15"));
    f.Aluno = QStringLiteral("Pedro");
    f.Corpo_AtPedido();
    EXPECT_EQ(corpo(f), referencia("corpo_atpedido.html"));
}

TEST_P(TFrmEmailTest, PedidoAoFornecedorSomaLinhasDoMesmoProdutoEExameVazio)
{
    exec(QStringLiteral("UPDATE EMPRESA SET PEDFF = 'V', TIMBREWEB = '', LTIMBRE2 = '', ENDE = ''"));
    recarrega();
    // Two rows of one product that differ just in quantity, 2 and 3, so a merged line shows 5.
    for (int q : {2, 3})
        item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("000200")}, {QStringLiteral("TITULO"), QStringLiteral("B Livro")},
                          {QStringLiteral("ISBN"), QStringLiteral("9780000000002")}, {QStringLiteral("SHORTN"), QStringLiteral("ED")},
                          {QStringLiteral("PRLISTA"), 20.0}, {QStringLiteral("PRUNIT"), 15.0}, {QStringLiteral("QTDE"), q}});
    // Added last although its code and title sort first, so the reference also fixes the order of
    // the printed lines.
    item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("000100")}, {QStringLiteral("TITULO"), QStringLiteral("A Livro")},
                      {QStringLiteral("PRLISTA"), 0.0}, {QStringLiteral("PRUNIT"), 5.0}, {QStringLiteral("QTDE"), 1}});
    core::contexto().Op = QStringLiteral("Pedido");
    TFrmEmail f;
    f.LblOp->setText(QStringLiteral("Pedido:"));
    f.LblDescricao->setText(QStringLiteral("15"));
    f.PedFFHTML();
    EXPECT_EQ(corpo(f), referencia("pedffhtml.html"));

    // The condition 1 = 0 gives a query with columns but no rows. The letter must still end in its
    // total line, with quantity 0 and value 0,00.
    DM->LvExame.setSql(QStringLiteral("SELECT * FROM LIVROS WHERE 1 = 0"));
    TFrmEmail exame;
    exame.Corpo_LvExame();
    const QString b = corpo(exame);
    EXPECT_TRUE(b.contains(u8("<tr><td colspan=6><font size=-1><b>Total (Utilizando preço constante na nota):</b></font></td>"
                              "<td align=right><font size=-1><b>0</b></font></td><td align=right><font size=-1><b>0,00</b>"
                              "</font></td></tr>")))
        << b.toStdString();
}

TEST_P(TFrmEmailTest, CartasDeDocumentosFiscais)
{
    // The key agrees with the other data: 2403 matches folder 202403, 12345678000190 is the
    // company's CNPJ without punctuation, and 001 and 000000123 are the series 1 and number 123
    // passed below.
    const QString chave = QStringLiteral("33240312345678000190550010000001231000001234");
    const QString xml = pasta_.path() + QStringLiteral("/NFE/202403/") + chave + QStringLiteral("-nfe.xml");
    TFrmEmail f;
    f.AnexoNFE(QStringLiteral("NF-e"), QStringLiteral("123"), QStringLiteral("1"), xml, QStringLiteral("/tmp/x.pdf"),
               QStringLiteral("S"), QStringLiteral("J"));
    EXPECT_FALSE(f.BodyHtml);
    EXPECT_EQ(corpo(f), referencia("anexonfe_j_acerto.txt"));
    // AnexoNFE() lists the PDF before the XML, although the XML is passed first; AnexoCanc() below
    // keeps the XML first. The XML file is not created by this test, so the list is built from
    // paths alone.
    EXPECT_EQ(f.Anexos, (QStringList{QStringLiteral("/tmp/x.pdf"), xml}));

    TFrmEmail cfe;
    cfe.AnexoNFE(QStringLiteral("CF-e"), QStringLiteral("77"), QStringLiteral("900"),
                 QStringLiteral("/sat/AD") + chave + QStringLiteral(".xml"), QStringLiteral("/tmp/c.pdf"), QStringLiteral("N"),
                 QStringLiteral("F"));
    EXPECT_EQ(corpo(cfe), referencia("anexonfe_cfe.txt"));

    TFrmEmail canc;
    canc.AnexoCanc(QStringLiteral("123"), QStringLiteral("1"), chave + QStringLiteral("-procEvento"), QStringLiteral("/r.xml"),
                   QStringLiteral("/r.pdf"));
    EXPECT_EQ(corpo(canc), referencia("anexocanc.txt"));
    EXPECT_EQ(canc.Anexos, (QStringList{QStringLiteral("/r.xml"), QStringLiteral("/r.pdf")}));
}

// With no report generator installed, the quotation must return false, show one message and leave
// nothing attached.
TEST_P(TFrmEmailTest, OrcamentoSemORelatorioNaoFicaPronto)
{
    item(DM->AuxCtr, {{QStringLiteral("NPED"), 15}, {QStringLiteral("CLIFORN"), QStringLiteral("000123")}});
    // This hook is static and so shared by each form and test; it is cleared here rather than
    // taken as empty.
    TFrmEmail::GeraPdfOrcamento = nullptr;
    nvx::testing::ScopedUi ui;
    TFrmEmail f;
    f.LayoutOrc->setCurrentIndex(1);
    EXPECT_FALSE(f.Corpo_OrcExito());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ocorreu um erro ao gerar o arquivo PDF")});
    EXPECT_TRUE(f.Anexos.isEmpty());
}

TEST_P(TFrmEmailTest, OrcamentoMPSCComPdfDoRelatorio)
{
    // AUTOR is blank and AUTHOR is filled, so the "ASSIS" expected in the text line shows the
    // fallback from one to the other. PUBLISHER holds a code, ED1, whose name comes from the
    // CLIFORN row added next.
    exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER, AUTOR, AUTHOR, ANO, BINDING, SUBJ1) VALUES "
                        "('000101', 'Dom Casmurro', 'ED1', '', 'ASSIS', '2020', 'S', '615')"));
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('ED1', 'F', 'Editora Um')"));
    exec(QStringLiteral("UPDATE EMPRESA SET CGC = '12.345.678/0001-90'"));
    recarrega();
    item(DM->AuxCtr, {{QStringLiteral("NPED"), 15}, {QStringLiteral("CLIFORN"), QStringLiteral("000123")},
                      {QStringLiteral("OBS"), QStringLiteral("Validade 10 dias")}});
    item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("000101")}, {QStringLiteral("ISBN"), QStringLiteral("9788535914849")},
                      {QStringLiteral("QTDE"), 2}, {QStringLiteral("PRUNIT"), 29.9}});
    // This product has no row in LIVROS, to show that a missing product still produces a full
    // line.
    item(DM->AuxPed, {{QStringLiteral("NBOOK"), QStringLiteral("999999")}, {QStringLiteral("QTDE"), 1}, {QStringLiteral("PRUNIT"), 5.0}});
    QString pdfPedido;
    // Stands in for the report: it records the requested path, writes a small file at the expected
    // place and succeeds if the two paths agree.
    TFrmEmail::GeraPdfOrcamento = [&](TFrmEmail&, const QString& pdf) {
        pdfPedido = pdf;
        return arquivo(QStringLiteral("ORC/ORC15.PDF"), "%PDF-1.4") == pdf;
    };
    nvx::testing::ScopedUi ui;
    TFrmEmail f;
    f.LayoutOrc->setCurrentIndex(1);
    const bool pronto = f.Corpo_OrcExito();
    // The lambda refers to local variables, so the hook is emptied before the ASSERT below can
    // leave the test; otherwise a later call would use destroyed objects.
    TFrmEmail::GeraPdfOrcamento = nullptr;
    ASSERT_TRUE(pronto) << ui.texts().join('|').toStdString();
    EXPECT_EQ(pdfPedido, pasta_.path() + QStringLiteral("/ORC/ORC15.PDF"));
    const QStringList linhas = QString::fromLatin1(nvx::testing::leArquivo(pasta_.path() + QStringLiteral("/ORC/ORC15.TXT")))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    // Fixed columns allow each field to be cut out by position: the publisher begins at 73, the
    // author at 123 and the binding at 198.
    EXPECT_EQ(linhas[0].size(), 265);
    EXPECT_EQ(linhas[0].mid(16, 5), QStringLiteral("J    "));
    EXPECT_EQ(linhas[0].mid(73, 50).trimmed(), QStringLiteral("Editora Um"));
    EXPECT_EQ(linhas[0].mid(123, 50).trimmed(), QStringLiteral("ASSIS"));
    EXPECT_EQ(linhas[0].mid(198, 42).trimmed(), QStringLiteral("ESPIRAL"));
    // A product without its row: blank texts, kind "O", "BROCHURA".
    EXPECT_EQ(linhas[1].mid(16, 5), QStringLiteral("O    "));
    EXPECT_EQ(linhas[1].mid(21, 52).trimmed(), QString());
    EXPECT_EQ(linhas[1].mid(198, 42).trimmed(), QStringLiteral("BROCHURA"));
    EXPECT_EQ(f.Body.first(), u8("Prezado(a) João,"));
    EXPECT_EQ(f.Body.at(2), u8("Seguem em anexo os arquivos PDF e TXT referentes ao orçamento 15 da Livraria & Cia"));
    EXPECT_EQ(f.Body.at(4), u8("Dúvidas ou esclarecimentos: loja@livraria.com.br ou (21) 2222-1111"));
    EXPECT_EQ(f.Body.last(), QStringLiteral("www.livraria.com.br"));
    EXPECT_EQ(f.MemoEmail->toPlainText(), QStringLiteral("Validade 10 dias"));
    EXPECT_EQ(f.Anexos, (QStringList{pdfPedido, pasta_.path() + QStringLiteral("/ORC/ORC15.TXT")}));
    EXPECT_EQ(DM->AuxPed.recNo(), 1);
}

// Needs no database, as LinhaMPSC() is static and works from the struct alone. The widths are 16 +
// 5 + 52 + 50 + 50 + 5 + 20 + 42 + 10 + 15 = 265; one field too wide would shift those after it.
TEST(LinhaMPSCTest, LarguraFixaDe265)
{
    TFrmEmail::ItemMPSC i;
    i.cnpj = QStringLiteral("12.345.678/0001-90");
    i.subj1 = QStringLiteral("615");
    i.binding = QStringLiteral("C");
    // Eight characters longer than its column, so the title must be cut to 52.
    i.titulo = QString(60, QLatin1Char('T'));
    i.editora = QStringLiteral("Editora X");
    i.autor = QStringLiteral("Autor Y");
    i.ano = QStringLiteral("2024");
    i.isbn = QStringLiteral(" 9788535914849 ");
    i.qtde = 3;
    // Three decimals show the rounding: 39.906 becomes 39.91, written without a separator as 3991
    // and padded with zeros to 15 digits.
    i.prunit = 39.906;
    const QString l = TFrmEmail::LinhaMPSC(i);
    ASSERT_EQ(l.size(), 265);
    EXPECT_EQ(l.left(16), QStringLiteral("12345678000190  "));
    EXPECT_EQ(l.mid(16, 5), QStringLiteral("J    "));
    EXPECT_EQ(l.mid(21, 52), QString(52, QLatin1Char('T')));
    EXPECT_EQ(l.mid(173, 5), QStringLiteral("2024 "));
    EXPECT_EQ(l.mid(178, 20).trimmed(), QStringLiteral("9788535914849"));
    EXPECT_EQ(l.mid(198, 42).trimmed(), QStringLiteral("CAPA DURA"));
    EXPECT_EQ(l.mid(240, 10), QStringLiteral("0000000003"));
    EXPECT_EQ(l.mid(250, 15), QStringLiteral("000000000003991"));
    i.binding = QStringLiteral("E");
    // SUBJ1 is still 615, which gave "J" with binding "C", so binding "E" takes precedence over
    // the subject. With neither of them matching, the kind falls to "O".
    EXPECT_EQ(TFrmEmail::LinhaMPSC(i).mid(16, 5), QStringLiteral("D    "));
    i.binding.clear();
    i.subj1 = QStringLiteral("100");
    EXPECT_EQ(TFrmEmail::LinhaMPSC(i).mid(16, 5), QStringLiteral("O    "));
    EXPECT_EQ(TFrmEmail::LinhaMPSC(i).mid(198, 42).trimmed(), QStringLiteral("BROCHURA"));
}

// The order files from the order buffer: the folder by the engine of the
// connection, the names of each layout, the file attached once per form, and an
// order whose value does not fit its layout neither written nor sent.
TEST_P(TFrmEmailTest, ArquivosDoPedidoAoFornecedor)
{
    core::Principal& p = core::principal();
    // Saved because this test redirects all three, and the fixture's TearDown does not restore
    // them; the last lines do.
    const QString dirBase = p.DirBase, filial = p.vFilial, usuario = p.vUsuario;
    p.DirBase = pasta_.path() + QStringLiteral("/servidor/base/");
    p.vFilial = QStringLiteral("002");
    p.vUsuario = QStringLiteral("MARIA");
    QDir().mkpath(p.DirBase);
    const bool arquivo = conn().backend() == db::Backend::SQLite;
    // SQLite keeps PedFF inside the base folder, /servidor/base/PedFF; another engine has it one
    // level up, beside base. This local bool hides the helper arquivo() within the test.
    const QString pasta = pasta_.path() + (arquivo ? QStringLiteral("/servidor/base/PedFF") : QStringLiteral("/servidor/PedFF"));
    // Two rows of the same product, with a 13-digit and a 10-digit ISBN. The ";" in the title
    // tests a character that could be taken for a separator.
    for (const char* isbn : {"9788535902778", "8535902775"})
        item(DM->AuxPed, {{QStringLiteral("NPED"), 45}, {QStringLiteral("NBOOK"), QStringLiteral("000100")},
                          {QStringLiteral("TITULO"), u8("Contos; Crônicas")}, {QStringLiteral("ISBN"), QLatin1String(isbn)},
                          {QStringLiteral("QTDE"), 2}});
    core::contexto().Op = QStringLiteral("Pedido");
    struct Caso {
        const char* leiaute;
        QString arquivo;
        const char* vNPed = "45";
    };
    // Takes the server's date, as the file name does. On 1 March 2024 the "Pearson" file would be
    // SBS24030101.TXT, the final 01 being the day's sequence number.
    const QString hoje = core::agoraServidor().date().toString(QStringLiteral("yyMMdd"));
    const Caso casos[] = {
        {"Texto Fixo", pasta + QStringLiteral("/PED002000045.TXT")},
        {"Oxford", pasta + QStringLiteral("/PED002000045.TXT")},
        {"Pedido NV", pasta + QStringLiteral("/PED_12345678000190_000045.TXT")},
        {"Pearson", pasta + QStringLiteral("/SBS") + hoje + QStringLiteral("01.TXT")},
        {"Loyola", QFileInfo(pasta).path() + QStringLiteral("/PedLoyola/PedidoLoyola000045.TXT")},
    };
    for (const Caso& c : casos) {
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.vNPed = QLatin1String(c.vNPed);
        f.MemoEmail->setPlainText(QStringLiteral("Urgente"));
        f.Layout->setCurrentText(QLatin1String(c.leiaute));
        ASSERT_TRUE(f.Corpo_FornFil()) << c.leiaute;
        // The second call must reuse the name and keep one attachment. For "Pearson" that means
        // staying at 01, which the later count of SBS files confirms.
        ASSERT_TRUE(f.Corpo_FornFil()) << "written again by a second press";
        EXPECT_EQ(f.Anexos, QStringList{c.arquivo}) << c.leiaute;
        const QByteArray b = nvx::testing::leArquivo(c.arquivo);
        EXPECT_TRUE(b.endsWith("\r\n")) << c.leiaute;
        if (QLatin1String(c.leiaute) != QLatin1String("Loyola"))
            EXPECT_TRUE(b.contains(QByteArray("Contos  Cr\xF4nicas")) || b.contains("9788535902778")) << c.leiaute;
        EXPECT_TRUE(f.Body.isEmpty()) << "a file layout leaves the message text alone";
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("SBS*")}, QDir::Files).size(), 1) << "one day's number per form";

    // A seven-digit order number is written whole in the six of the name.
    DM->AuxPed.first();
    DM->AuxPed.edit();
    DM->AuxPed[QStringLiteral("NPED")] = 1234567;
    DM->AuxPed.post();
    {
        TFrmEmail f;
        f.Layout->setCurrentText(QStringLiteral("Texto CSV"));
        // vNPed is not set here; 1234567 exists just in the order row, so the name takes it from
        // there. Six digits is a minimum width: nothing is cut, and the name becomes PED, 002,
        // 1234567.
        ASSERT_TRUE(f.AchaNomeArq());
        EXPECT_EQ(f.ArqPedFF, pasta + QStringLiteral("/PED0021234567.TXT"));
    }
    // A quantity too wide for "Texto Fixo": the message, no file, nothing sent.
    DM->AuxPed.last();
    DM->AuxPed.edit();
    // Seven digits against a limit of six; 999999 would be the largest quantity to fit. The second
    // row is changed so that the message has to name item 2.
    DM->AuxPed[QStringLiteral("QTDE")] = 1000000;
    DM->AuxPed.post();
    // Clears the name this order would use, so the existence check below can be affected just by
    // the send that follows.
    QFile::remove(pasta + QStringLiteral("/PED0021234567.TXT"));
    {
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.Emailto->setText(QStringLiteral("compras@editora.com.br"));
        f.Layout->setCurrentText(QStringLiteral("Texto Fixo"));
        f.EnviaEmail();
        EXPECT_FALSE(f.Enviou);
        // Exactly one message also shows that the send stopped at the layout error, without going
        // on to a connection failure.
        EXPECT_EQ(ui.texts(), QStringList{u8("O pedido não pode ser gravado no leiaute Texto Fixo: Quantidade do item 2 tem 7 "
                                             "posições (máximo 6).")});
        EXPECT_TRUE(f.Anexos.isEmpty());
        EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/PED0021234567.TXT")));
    }

    // The pending items offer the HTML layout alone.
    core::contexto().Op = QStringLiteral("PendFF");
    {
        TFrmEmail f;
        EXPECT_EQ(f.Layout->count(), 1);
        EXPECT_EQ(f.Layout->currentText(), QStringLiteral("HTML"));
    }

    // A folder that cannot be made: its message and no file ("Loyola" as the others).
    QDir(QFileInfo(pasta).path() + QStringLiteral("/PedLoyola")).removeRecursively();
    // A plain file with the folder's name makes creation fail on any account, whereas folder
    // permissions would not stop an administrator.
    QFile bloqueio(QFileInfo(pasta).path() + QStringLiteral("/PedLoyola"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    core::contexto().Op = QStringLiteral("Pedido");
    {
        nvx::testing::ScopedUi ui;
        TFrmEmail f;
        f.vNPed = QStringLiteral("45");
        f.Layout->setCurrentText(QStringLiteral("Loyola"));
        // True is expected even though no file was made. The result alone does not tell the caller
        // that something was attached; Anexos and the message do.
        EXPECT_TRUE(f.Corpo_FornFil());
        EXPECT_TRUE(f.Anexos.isEmpty());
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts().front().startsWith(u8("Não foi possível criar o diretório")));
    }
    p.DirBase = dirBase;
    p.vFilial = filial;
    p.vUsuario = usuario;
}

// Runs the TEST_P cases above for the database parameters supplied by the macro; without an
// instantiation they would have no parameters to run with.
NVX_INSTANTIATE_DB_TEST(TFrmEmailTest);
