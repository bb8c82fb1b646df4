/*
 * Runs the FTP, SMTP and HTTPS clients against local servers started by the tests, and checks
 * trace masking and message composition with no server at all. RedeTest puts the test CA and short
 * waits in the shared install settings; the fixtures built on it add a server and helpers that
 * make accounts or addresses for it. A test must start its server before asking for an account or
 * address, because these carry the port of the running server. Trace lines gathered in rastro_
 * show which commands went out, and are searched for the password.
 */
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/net/curlsessao.h"
#include "platform/net/ftpclient.h"
#include "platform/net/httpsclient.h"
#include "platform/net/mensagemmime.h"
#include "platform/net/smtpclient.h"
#include "platform/testing/servidorlocal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/testing/arquivoteste.h"
#include <gtest/gtest.h>
#include <iostream>

using namespace nvx;
using namespace nvx::net;
using nvx::testing::ServidorLocal;

namespace {

// Given both to the local servers and to the client accounts, so one search of the trace covers
// the logins made with it.
const QString kSenha = QStringLiteral("s3nh@Secreta");



// Settings of every network test: the test CA trusted, short waits.
class RedeTest : public ::testing::Test {
protected:
    // The install settings are shared by the whole process, so they are emptied first and no value
    // left by another test counts. Fixtures that override SetUp call this one before anything else
    // of their own.
    void SetUp() override
    {
        installSettings().clear();
        installSettings().set(QStringLiteral("Rede/ArquivoCA"), QString(ServidorLocal::certificados() + QStringLiteral("/ca.pem")));
        installSettings().set(QStringLiteral("Rede/TempoConexao"), 5);
        // The wait test further down depends on this value: it must end before the 5 s answer
        // arrives, yet leave time for two of the waits that come about once a second.
        installSettings().set(QStringLiteral("Rede/TempoParado"), 3);
    }
    void TearDown() override
    {
        // The trace is printed after a failure only, where it shows the exchange that led to it. A
        // test that never installs rastreio() has nothing to print here.
        if (HasFailure())
            std::cerr << rastro_.join(QLatin1Char('\n')).toStdString() << std::endl;
        installSettings().clear();
    }

    // Every trace line seen, checked at the end for the password.
    QStringList rastro_;
    // The callback holds this fixture, so a client that traces must not outlive it. The clients
    // here are locals of the test body and are gone before the fixture is destroyed.
    std::function<void(const QString&)> rastreio()
    {
        return [this](const QString& l) { rastro_ << l; };
    }
    // Looks for the password in the two forms a login sends it: as typed, as in FTP's PASS, and in
    // base64, as in SMTP's AUTH LOGIN. An empty trace passes as well, so the test must have
    // installed rastreio() before the client connected.
    void semSenhaNoRastro()
    {
        const QString tudo = rastro_.join(QLatin1Char('\n'));
        EXPECT_FALSE(tudo.contains(kSenha)) << tudo.toStdString();
        EXPECT_FALSE(tudo.contains(QString::fromLatin1(kSenha.toUtf8().toBase64()))) << tudo.toStdString();
    }
};

} // namespace

// The rows are one conversation and their order matters, because emAuth carries the login state
// from one call to the next. After AUTH LOGIN a bare client line is masked whole; after the
// server's 235 the MAIL FROM line comes out as it is. Server lines, with saida false, are left
// alone even during the login.
TEST(RastreioTest, MascaraComandosDeLogin)
{
    struct Caso {
        const char* linha;
        bool saida;
        const char* esperado;
    };
    const Caso casos[] = {
        {"USER loja", true, "USER loja"},
        {"PASS segredo", true, "PASS ****"},
        {"AUTH TLS", true, "AUTH TLS"},
        {"AUTH LOGIN bG9qYQ==", true, "AUTH LOGIN ****"},
        {"334 UGFzc3dvcmQ6", false, "334 UGFzc3dvcmQ6"},
        {"c2VncmVkbw==", true, "****"},
        {"235 Authentication successful", false, "235 Authentication successful"},
        {"MAIL FROM:<a@b.com>", true, "MAIL FROM:<a@b.com>"},
    };
    bool emAuth = false;
    for (const Caso& c : casos)
        EXPECT_EQ(CurlSessao::mascaraLinha(QString::fromLatin1(c.linha), c.saida, emAuth), QString::fromLatin1(c.esperado))
            << c.linha;
}

// Spaces around an address are trimmed and the empty pieces left by the closing ";;" are dropped,
// so this text gives three addresses and no blank one.
TEST(MensagemMimeTest, EnderecosDivididosPorVirgulaEPontoEVirgula)
{
    EXPECT_EQ(MensagemMime::divideEnderecos(QStringLiteral(" a@x.com; b@y.com ,c@z.com;;")),
              (QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.com"), QStringLiteral("c@z.com")}));
}

// The first message composes, and each copy then spoils a single field, so an empty result can be
// laid to that field. A line break inside a header value would end the header and start another,
// which is how the subject below tries to add a Bcc.
TEST(MensagemMimeTest, QuebrasDeLinhaSaoRecusadas)
{
    MensagemMime m;
    m.remetente = QStringLiteral("loja@x.com");
    m.para = {QStringLiteral("c@y.com")};
    m.assunto = QStringLiteral("ok");
    QString erro;
    EXPECT_FALSE(m.texto(&erro).isEmpty());

    MensagemMime a = m;
    a.assunto = QStringLiteral("Pedido\r\nBcc: vitima@z.com");
    EXPECT_TRUE(a.texto(&erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());

    MensagemMime b = m;
    // Recipients matter twice: they go in the headers and also in the SMTP commands, where a line
    // break would start a second RCPT TO.
    b.para = {QStringLiteral("c@y.com\r\nRCPT TO:<x@z.com>")};
    EXPECT_TRUE(b.texto(&erro).isEmpty());

    MensagemMime c = m;
    c.anexos.append({QStringLiteral("a\nb.pdf"), "x"});
    EXPECT_TRUE(c.texto(&erro).isEmpty());

    MensagemMime d = m;
    // No line break here: a sender with a display name is refused too, so remetente has to be the
    // bare address.
    d.remetente = QStringLiteral("Loja <loja@x.com>");
    EXPECT_TRUE(d.texto(&erro).isEmpty());
}

// RFC 2047 allows 75 characters for an encoded word, so a long subject has to be split over folded
// lines. trimmed() takes off the fold's leading space, and a carriage return if there is one,
// before the length is measured.
TEST(MensagemMimeTest, AssuntoAcentuadoEmPalavrasCodificadas)
{
    const QByteArray c = MensagemMime::codificaCabecalho(u8("Orçamento 123 - Livraria São João com um nome bem comprido"));
    EXPECT_TRUE(c.startsWith("=?UTF-8?B?"));
    for (const QByteArray& linha : c.split('\n'))
        EXPECT_LE(linha.trimmed().size(), 75);
    // Plain ASCII needs no encoding and must pass through byte for byte.
    EXPECT_EQ(MensagemMime::codificaCabecalho(QStringLiteral("Pedido 12")), QByteArray("Pedido 12"));
}

// ---------------------------------------------------------------- FTP

namespace {

// raiz_ is the folder the server publishes and local_ plays the client's disk, so a transfer is
// checked by reading the file on the other side.
class FtpTest : public RedeTest {
protected:
    // Creates the remote folder and one file of ten bytes. Tests compare the downloaded copy with
    // these exact bytes, so the closing CR LF must survive the transfer.
    void SetUp() override
    {
        RedeTest::SetUp();
        ASSERT_TRUE(raiz_.isValid() && local_.isValid());
        QDir(raiz_.path()).mkpath(QStringLiteral("ctrversao/tabelas"));
        ASSERT_TRUE(nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/ctrversao/tabelas/VER.TXT"), "versao 1\r\n"));
    }
    // tls is the server's policy, "none", "offered" or "required" in these tests. The failure is
    // recorded with EXPECT, since ASSERT needs a function that returns void; the result lets the
    // caller's ASSERT_TRUE stop the test.
    bool inicia(const QString& tls, const QString& host = QStringLiteral("127.0.0.1"))
    {
        const bool ok = servidor_.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha, host, tls,
                                          ServidorLocal::certificados()});
        EXPECT_TRUE(ok) << servidor_.erros().toStdString();
        return ok;
    }
    ContaFtp conta(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        ContaFtp c;
        c.host = host;
        c.porta = servidor_.porta();
        c.usuario = QStringLiteral("loja");
        c.senha = kSenha;
        c.ipv6 = host.contains(QLatin1Char(':'));
        return c;
    }

    // Members are destroyed in reverse order, so the server object goes before the folders it
    // works on.
    QTemporaryDir raiz_, local_;
    ServidorLocal servidor_;
};

} // namespace

TEST_F(FtpTest, BaixaEnviaAcrescentandoEExcluiNaMesmaConexao)
{
    ASSERT_TRUE(inicia(QStringLiteral("none")));
    FtpClient ftp;
    ftp.setRastreio(rastreio());
    ErroRede erro;
    ASSERT_TRUE(ftp.conecta(conta(), QStringLiteral("ctrversao/tabelas"), &erro)) << erro.completo().toStdString();

    const QString destino = local_.path() + QStringLiteral("/VER.TXT");
    ASSERT_TRUE(ftp.baixa(QStringLiteral("VER.TXT"), destino, -1, &erro)) << erro.completo().toStdString();
    EXPECT_EQ(nvx::testing::leArquivo(destino), QByteArray("versao 1\r\n"));

    const QString enviar = local_.path() + QStringLiteral("/NVB1.TXT");
    ASSERT_TRUE(nvx::testing::gravaArquivo(enviar, "linha\n"));
    // Sent twice with the append flag on: the second copy must be added to the first, which leaves
    // two lines in the remote file instead of one.
    ASSERT_TRUE(ftp.envia(enviar, QStringLiteral("NVB1.TXT"), true, &erro)) << erro.completo().toStdString();
    ASSERT_TRUE(ftp.envia(enviar, QStringLiteral("NVB1.TXT"), true, &erro));
    EXPECT_EQ(nvx::testing::leArquivo(raiz_.path() + QStringLiteral("/ctrversao/tabelas/NVB1.TXT")), QByteArray("linha\nlinha\n"));

    EXPECT_TRUE(ftp.exclui(QStringLiteral("NVB1.TXT"), &erro)) << erro.completo().toStdString();
    EXPECT_FALSE(QFile::exists(raiz_.path() + QStringLiteral("/ctrversao/tabelas/NVB1.TXT")));
    // The file is already gone, so deleting it again must report a failure. The name after it
    // carries a line break and a second command; that call must fail and the folder must still be
    // there.
    EXPECT_FALSE(ftp.exclui(QStringLiteral("NVB1.TXT"), &erro));
    EXPECT_FALSE(ftp.exclui(QStringLiteral("X\r\nRMD ctrversao"), &erro));
    EXPECT_TRUE(QDir(raiz_.path() + QStringLiteral("/ctrversao")).exists());

    // One login for all the calls; a new connection is traced too.
    EXPECT_EQ(rastro_.filter(QStringLiteral("> USER")).size(), 1) << rastro_.join('\n').toStdString();
    // Connecting again with the same client makes a new login, so the count of USER lines goes
    // from one to two.
    ASSERT_TRUE(ftp.conecta(conta(), QString(), &erro));
    EXPECT_EQ(rastro_.filter(QStringLiteral("> USER")).size(), 2);
    semSenhaNoRastro();
}

// A file already on the client's disk must outlive a failed download of the same name, both when
// the size is wrong and when the server does not have the file.
TEST_F(FtpTest, DownloadFalhoDeixaOArquivoAnterior)
{
    ASSERT_TRUE(inicia(QStringLiteral("none")));
    ASSERT_TRUE(nvx::testing::gravaArquivo(raiz_.path() + QStringLiteral("/ctrversao/tabelas/GRANDE.ZIP"), QByteArray(5000, 'g')));
    FtpClient ftp;
    ASSERT_TRUE(ftp.conecta(conta(), QStringLiteral("ctrversao/tabelas")));
    const QString destino = local_.path() + QStringLiteral("/GRANDE.ZIP");
    ASSERT_TRUE(nvx::testing::gravaArquivo(destino, "anterior"));
    ErroRede erro;
    // The server's file has 5000 bytes while the call gives 1000, so the transfer has to fail.
    EXPECT_FALSE(ftp.baixa(QStringLiteral("GRANDE.ZIP"), destino, 1000, &erro));
    EXPECT_FALSE(erro.mensagem.isEmpty());
    EXPECT_EQ(nvx::testing::leArquivo(destino), QByteArray("anterior"));
    EXPECT_FALSE(ftp.baixa(QStringLiteral("FALTA.ZIP"), destino, -1, &erro));
    EXPECT_EQ(nvx::testing::leArquivo(destino), QByteArray("anterior"));
    // The one file left is the earlier copy: a failed download may leave no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(local_.path()).entryList(QDir::Files).size(), 1);
}

// Entering the folder is part of connecting, so a folder that does not exist makes conecta fail
// and leaves the client not connected, although the login itself was good.
TEST_F(FtpTest, PastaInexistenteESenhaErradaFalhamNaConexao)
{
    ASSERT_TRUE(inicia(QStringLiteral("none")));
    FtpClient ftp;
    ftp.setRastreio(rastreio());
    ErroRede erro;
    EXPECT_FALSE(ftp.conecta(conta(), QStringLiteral("nao/existe"), &erro));
    EXPECT_FALSE(ftp.conectado());
    ContaFtp errada = conta();
    // The wrong password still contains the right one, so the searches for kSenha below would find
    // it too if it were shown.
    errada.senha = kSenha + QStringLiteral("x");
    EXPECT_FALSE(ftp.conecta(errada, QString(), &erro));
    EXPECT_TRUE(erro.naConexao);
    EXPECT_EQ(erro.mensagem, u8("O servidor recusou o usuário ou a senha."));
    EXPECT_FALSE(erro.completo().contains(kSenha));
    semSenhaNoRastro();
}

// One server is used for both connections and the CA file changes between them, so the second
// result depends on the client checking the certificate.
TEST_F(FtpTest, TlsExigidoPeloServidorComCertificadoVerificado)
{
    ASSERT_TRUE(inicia(QStringLiteral("required")));
    FtpClient ftp;
    ftp.setRastreio(rastreio());
    ErroRede erro;
    ASSERT_TRUE(ftp.conecta(conta(), QStringLiteral("ctrversao/tabelas"), &erro)) << erro.completo().toStdString();
    EXPECT_TRUE(ftp.baixa(QStringLiteral("VER.TXT"), local_.path() + QStringLiteral("/VER.TXT"), -1, &erro))
        << erro.completo().toStdString();
    EXPECT_FALSE(rastro_.filter(QStringLiteral("> AUTH TLS")).isEmpty()) << rastro_.join(QLatin1Char('\n')).toStdString();
    semSenhaNoRastro();

    // Without the test CA the server's certificate is not trusted: no login at all.
    installSettings().set(QStringLiteral("Rede/ArquivoCA"), QString(ServidorLocal::certificados() + QStringLiteral("/untrusted.pem")));
    FtpClient outro;
    EXPECT_FALSE(outro.conecta(conta(), QString(), &erro));
    EXPECT_TRUE(erro.naConexao);
}

// Active mode against a server that protects its data connections: the files go and
// come under TLS (sent in clear, the server would answer "522 SSL handshake failed").
TEST_F(FtpTest, AtivoComTlsTransfereComOsDadosProtegidos)
{
    ASSERT_TRUE(inicia(QStringLiteral("required")));
    FtpClient ftp;
    ftp.setRastreio(rastreio());
    ErroRede erro;
    ContaFtp ativa = conta();
    // In active mode the server opens the data connection towards the client, the reverse of
    // passive mode, so protection of the data has to work in that direction as well.
    ativa.passivo = false;
    ASSERT_TRUE(ftp.conecta(ativa, QStringLiteral("ctrversao/tabelas"), &erro)) << erro.completo().toStdString();
    ASSERT_TRUE(ftp.baixa(QStringLiteral("VER.TXT"), local_.path() + QStringLiteral("/VER.TXT"), -1, &erro))
        << erro.completo().toStdString() << rastro_.join(QLatin1Char('\n')).toStdString();
    QFile baixado(local_.path() + QStringLiteral("/VER.TXT"));
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll(), QByteArray("versao 1\r\n"));
    const QString enviar = local_.path() + QStringLiteral("/NOTA.XML");
    ASSERT_TRUE(nvx::testing::gravaArquivo(enviar, "<nfeProc/>"));
    ASSERT_TRUE(ftp.envia(enviar, QStringLiteral("NOTA.XML"), false, &erro))
        << erro.completo().toStdString() << rastro_.join(QLatin1Char('\n')).toStdString();
    QFile subido(raiz_.path() + QStringLiteral("/ctrversao/tabelas/NOTA.XML"));
    ASSERT_TRUE(subido.open(QIODevice::ReadOnly));
    EXPECT_EQ(subido.readAll(), QByteArray("<nfeProc/>"));
    semSenhaNoRastro();
}

// One client object goes from an IPv6 server in passive mode to an IPv4 server in active mode, so
// no choice of the first connection may remain in the second. The remote folder is given once with
// a leading slash and once without.
TEST_F(FtpTest, IPv6PassivoEIPv4Ativo)
{
    ASSERT_TRUE(inicia(QStringLiteral("offered"), QStringLiteral("::1")));
    FtpClient ftp;
    ErroRede erro;
    ASSERT_TRUE(ftp.conecta(conta(QStringLiteral("::1")), QStringLiteral("/ctrversao/tabelas"), &erro))
        << erro.completo().toStdString();
    EXPECT_TRUE(ftp.baixa(QStringLiteral("VER.TXT"), local_.path() + QStringLiteral("/VER.TXT"), -1, &erro))
        << erro.completo().toStdString();

    ServidorLocal v4;
    ASSERT_TRUE(v4.inicia({QStringLiteral("ftp"), raiz_.path(), QStringLiteral("loja"), kSenha, QStringLiteral("127.0.0.1"),
                           QStringLiteral("none"), ServidorLocal::certificados()}));
    // conta() takes the port of servidor_, the IPv6 server, so it has to be replaced by the port
    // of v4.
    ContaFtp ativa = conta();
    ativa.porta = v4.porta();
    ativa.passivo = false;
    ASSERT_TRUE(ftp.conecta(ativa, QStringLiteral("ctrversao/tabelas"), &erro)) << erro.completo().toStdString();
    EXPECT_TRUE(ftp.baixa(QStringLiteral("VER.TXT"), local_.path() + QStringLiteral("/VER2.TXT"), -1, &erro))
        << erro.completo().toStdString();
}

// ---------------------------------------------------------------- SMTP

namespace {

// The server stores message n in saida_ as n.eml and its envelope as n.env, counting from 1. The
// helpers read these files back, so checks are made on what arrived and not on what the client
// says it sent.
class SmtpTest : public RedeTest {
protected:
    void SetUp() override
    {
        RedeTest::SetUp();
        ASSERT_TRUE(saida_.isValid());
    }
    // modo picks the server's TLS behaviour, "implicit", "starttls", "plain" or "denied" in these
    // tests, and certificado the certificate it presents.
    bool inicia(const QString& modo, const QString& certificado = QStringLiteral("server"))
    {
        const bool ok = servidor_.inicia({QStringLiteral("smtp"), modo, ServidorLocal::certificados(), saida_.path(),
                                          QStringLiteral("loja@livraria.com.br"), kSenha, certificado});
        EXPECT_TRUE(ok) << servidor_.erros().toStdString();
        return ok;
    }
    // The fields are filled by position, so their order must match the declaration of ContaSmtp.
    // implicito has to agree with the server's mode: true for "implicit", false for the others.
    ContaSmtp conta(bool implicito) const
    {
        return ContaSmtp{QStringLiteral("localhost"), servidor_.porta(), QStringLiteral("loja@livraria.com.br"), kSenha,
                         implicito};
    }
    // Holds one address of each kind, so To, Cc and Bcc can be told apart in the headers and the
    // envelope. The accented subject and body make the message go through its encodings.
    static MensagemMime mensagem()
    {
        MensagemMime m;
        m.remetente = QStringLiteral("loja@livraria.com.br");
        m.para = {QStringLiteral("cliente@escola.org")};
        m.copia = {QStringLiteral("copia@escola.org")};
        m.oculta = {QStringLiteral("oculta@escola.org")};
        m.assunto = u8("Orçamento 15 - Livraria São Paulo");
        m.corpo = u8("<html><body>Olá, João</body></html>");
        m.html = true;
        m.prioridade = MensagemMime::Prioridade::Urgente;
        m.confirmacaoLeitura = m.remetente;
        return m;
    }
    // The stored message is taken apart by the test script, not by the code under test, and comes
    // back as JSON. If the file is missing or the script fails, the object is empty and the
    // comparisons fail on blank values.
    QJsonObject recebida(int n)
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {ServidorLocal::script(), QStringLiteral("parse"), saida_.path() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".eml")});
        p.waitForFinished(10000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // The first line is the sender and the rest are the recipients, Bcc included.
    QStringList envelope(int n)
    {
        return QString::fromUtf8(nvx::testing::leArquivo(saida_.path() + QLatin1Char('/') + QString::number(n) + QStringLiteral(".env")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir saida_;
    ServidorLocal servidor_;
};

} // namespace

TEST_F(SmtpTest, TlsImplicitoComAuthLoginEAnexosIdenticos)
{
    ASSERT_TRUE(inicia(QStringLiteral("implicit")));
    MensagemMime m = mensagem();
    QByteArray pdf;
    // The byte i * 7 wraps at 256, so i = 37 gives 259, that is 3. As 7 and 256 share no factor,
    // the 3000 bytes take every value, NUL and line breaks among them.
    for (int i = 0; i < 3000; ++i)
        pdf.append(char(i * 7));
    m.anexos.append({QStringLiteral("ORC15.PDF"), pdf});
    m.anexos.append({u8("Relação ç.xml"), "<a>1</a>"});
    SmtpClient smtp;
    smtp.setRastreio(rastreio());
    ErroRede erro;
    ASSERT_TRUE(smtp.envia(conta(true), m, &erro)) << erro.completo().toStdString();

    const QJsonObject r = recebida(1);
    const QJsonObject h = r[QStringLiteral("headers")].toObject();
    EXPECT_EQ(h[QStringLiteral("Subject")].toString(), m.assunto);
    EXPECT_EQ(h[QStringLiteral("From")].toString(), m.remetente);
    EXPECT_EQ(h[QStringLiteral("To")].toString(), QStringLiteral("cliente@escola.org"));
    EXPECT_EQ(h[QStringLiteral("Cc")].toString(), QStringLiteral("copia@escola.org"));
    // A blind copy must not show in the headers; the envelope compared below still names it, so it
    // is delivered.
    EXPECT_FALSE(h.contains(QStringLiteral("Bcc")));
    EXPECT_EQ(h[QStringLiteral("X-Priority")].toString(), QStringLiteral("1 (Highest)"));
    EXPECT_EQ(h[QStringLiteral("Disposition-Notification-To")].toString(), m.remetente);
    EXPECT_EQ(r[QStringLiteral("bodytype")].toString(), QStringLiteral("text/html"));
    // Trimmed because the message may gain a line break at its end on the way.
    EXPECT_EQ(r[QStringLiteral("body")].toString().trimmed(), m.corpo);
    const QJsonArray anexos = r[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("ORC15.PDF"));
    EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()[QStringLiteral("data")].toString().toLatin1()), pdf);
    EXPECT_EQ(anexos[1].toObject()[QStringLiteral("name")].toString(), u8("Relação ç.xml"));
    EXPECT_EQ(envelope(1), (QStringList{QStringLiteral("loja@livraria.com.br"), QStringLiteral("cliente@escola.org"),
                                        QStringLiteral("copia@escola.org"), QStringLiteral("oculta@escola.org")}));
    EXPECT_FALSE(rastro_.filter(QStringLiteral("AUTH LOGIN")).isEmpty());
    semSenhaNoRastro();
}

TEST_F(SmtpTest, StartTlsUsadoQuandoOferecido)
{
    ASSERT_TRUE(inicia(QStringLiteral("starttls")));
    SmtpClient smtp;
    smtp.setRastreio(rastreio());
    ErroRede erro;
    // The sink refuses AUTH before TLS: success proves STARTTLS came first.
    ASSERT_TRUE(smtp.envia(conta(false), mensagem(), &erro)) << erro.completo().toStdString();
    EXPECT_FALSE(rastro_.filter(QStringLiteral("> STARTTLS")).isEmpty());
    semSenhaNoRastro();
}

// A server that offers no TLS still gets the message, unlike one that offers STARTTLS and then
// refuses it, tested further down.
TEST_F(SmtpTest, SemTlsOferecidoFalaEmClaro)
{
    ASSERT_TRUE(inicia(QStringLiteral("plain")));
    SmtpClient smtp;
    ErroRede erro;
    ASSERT_TRUE(smtp.envia(conta(false), mensagem(), &erro)) << erro.completo().toStdString();
    // One sender and three recipients make four lines.
    EXPECT_EQ(envelope(1).size(), 4);
}

// The server presents another certificate while the client keeps trusting the test CA, so the
// failure belongs to the connection and not to the message.
TEST_F(SmtpTest, CertificadoNaoConfiavelEhFalhaDeConexao)
{
    ASSERT_TRUE(inicia(QStringLiteral("starttls"), QStringLiteral("untrusted")));
    SmtpClient smtp;
    smtp.setRastreio(rastreio());
    ErroRede erro;
    EXPECT_FALSE(smtp.envia(conta(false), mensagem(), &erro));
    EXPECT_TRUE(erro.naConexao);
    // Never retried in clear: no AUTH was sent.
    EXPECT_TRUE(rastro_.filter(QStringLiteral("> AUTH")).isEmpty());
    // Stored messages count from 1, so the absence of this file shows that none was delivered.
    EXPECT_FALSE(QFile::exists(saida_.path() + QStringLiteral("/1.eml")));
}

TEST_F(SmtpTest, StartTlsOferecidoERecusadoNaoContinuaEmClaro)
{
    ASSERT_TRUE(inicia(QStringLiteral("denied")));
    SmtpClient smtp;
    smtp.setRastreio(rastreio());
    ErroRede erro;
    EXPECT_FALSE(smtp.envia(conta(false), mensagem(), &erro));
    EXPECT_TRUE(erro.naConexao);
    // The two trace checks belong together: STARTTLS was sent, and after its refusal no login
    // followed.
    EXPECT_FALSE(rastro_.filter(QStringLiteral("> STARTTLS")).isEmpty());
    EXPECT_TRUE(rastro_.filter(QStringLiteral("> AUTH")).isEmpty()) << rastro_.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(saida_.path() + QStringLiteral("/1.eml")));
}

TEST_F(SmtpTest, SenhaRecusadaNaoApareceEmLugarNenhum)
{
    ASSERT_TRUE(inicia(QStringLiteral("implicit")));
    ContaSmtp c = conta(true);
    // Built around kSenha, so the searches below also find this password if it appears as typed in
    // the error or the trace.
    c.senha = QStringLiteral("errada-") + kSenha;
    SmtpClient smtp;
    smtp.setRastreio(rastreio());
    ErroRede erro;
    EXPECT_FALSE(smtp.envia(c, mensagem(), &erro));
    EXPECT_TRUE(erro.naConexao);
    EXPECT_FALSE(erro.completo().contains(kSenha));
    semSenhaNoRastro();
}

// ---------------------------------------------------------------- HTTPS

namespace {

class HttpsTest : public RedeTest {
protected:
    // certificado is chosen when the server starts, so a test that needs another one starts
    // another server.
    bool inicia(const QString& certificado = QStringLiteral("server"))
    {
        const bool ok = servidor_.inicia({QStringLiteral("http"), ServidorLocal::certificados(), certificado});
        EXPECT_TRUE(ok) << servidor_.erros().toStdString();
        return ok;
    }
    // Needs a started servidor_ for its port. Tests that run a server of their own build the
    // address themselves.
    QString url(const QString& caminho, const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("https://") + host + QLatin1Char(':') + QString::number(servidor_.porta()) + caminho;
    }
    ServidorLocal servidor_;
};

} // namespace

// The server's answer repeats the X-Token header, so "ok abc" after the redirect shows that the
// header was sent again to the same host.
TEST_F(HttpsTest, ConfiavelEMesmoHostSeguindoRedirecionamento)
{
    ASSERT_TRUE(inicia());
    HttpsClient http;
    RespostaHttp r;
    ErroRede erro;
    ASSERT_TRUE(http.get(url(QStringLiteral("/ok")), {{"X-Token", "abc"}}, r, &erro)) << erro.completo().toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.corpo, QByteArray("ok abc"));
    ASSERT_TRUE(http.get(url(QStringLiteral("/redir-same")), {{"X-Token", "abc"}}, r, &erro));
    EXPECT_EQ(r.corpo, QByteArray("ok abc"));
    ASSERT_TRUE(http.requisita("POST", url(QStringLiteral("/eco")), {}, "corpo", r, &erro));
    EXPECT_EQ(r.corpo, QByteArray("corpo"));
}

// A slow answer (the postal-code stand-in's 05005000 comes after 5 s, past the
// tests' 3 s stall limit) calls the client's wait now and then; a quick one never does.
TEST_F(HttpsTest, EsperaChamadaEnquantoOServidorDemora)
{
    ASSERT_TRUE(inicia());
    HttpsClient http;
    int esperas = 0;
    http.setEspera([&] { ++esperas; });
    RespostaHttp r;
    ErroRede erro;
    ASSERT_TRUE(http.get(url(QStringLiteral("/ok")), {}, r, &erro)) << erro.completo().toStdString();
    EXPECT_EQ(esperas, 0);
    // The result is left unchecked on purpose: with the answer due at 5 s and the stall limit at 3
    // s, what counts is how often the wait was called meanwhile.
    http.get(url(QStringLiteral("/cep/05005000/json")), {}, r, &erro);
    EXPECT_GE(esperas, 2); // the library reports an idle transfer about once a second
}

// The redirect within the same host is followed in the test above; here both targets must be
// refused, with one message for the two cases.
TEST_F(HttpsTest, RecusasDeSegurancaELimites)
{
    ASSERT_TRUE(inicia());
    HttpsClient http;
    RespostaHttp r;
    ErroRede erro;
    EXPECT_FALSE(http.get(url(QStringLiteral("/redir-http")), {{"X-Token", "abc"}}, r, &erro));
    EXPECT_EQ(erro.mensagem, u8("O servidor redirecionou para um endereço não permitido."));
    EXPECT_FALSE(http.get(url(QStringLiteral("/redir-other")), {{"X-Token", "abc"}}, r, &erro));
    EXPECT_EQ(erro.mensagem, u8("O servidor redirecionou para um endereço não permitido."));
    EXPECT_FALSE(http.get(QStringLiteral("http://127.0.0.1:1/ok"), {}, r, &erro));

    // The client has already been used when the limit changes, so it must read the setting for
    // each request and not keep the value it started with.
    installSettings().set(QStringLiteral("Rede/LimiteHttp"), 1000);
    EXPECT_FALSE(http.get(url(QStringLiteral("/big")), {}, r, &erro));
    EXPECT_EQ(erro.mensagem, u8("A resposta do servidor excede o tamanho permitido."));
    // A refused answer may leave a part of the body, but no more than the limit.
    EXPECT_LE(r.corpo.size(), 1000);

    // Lowered to one second so that the silent server is given up on quickly.
    installSettings().set(QStringLiteral("Rede/TempoParado"), 1);
    EXPECT_FALSE(http.get(url(QStringLiteral("/stall")), {}, r, &erro));
    EXPECT_EQ(erro.mensagem, u8("O servidor não respondeu no tempo esperado."));
}

// Each certificate gets a new server and a new client, so no connection made earlier can be used
// again. Both cases must fail while connecting, before there is an answer.
TEST_F(HttpsTest, CertificadoNaoConfiavelOuDeOutroHost)
{
    for (const char* cert : {"untrusted", "wronghost"}) {
        ServidorLocal s;
        ASSERT_TRUE(s.inicia({QStringLiteral("http"), ServidorLocal::certificados(), QString::fromLatin1(cert)}));
        HttpsClient http;
        RespostaHttp r;
        ErroRede erro;
        EXPECT_FALSE(http.get(QStringLiteral("https://127.0.0.1:") + QString::number(s.porta()) + QStringLiteral("/ok"), {},
                              r, &erro))
            << cert;
        EXPECT_TRUE(erro.naConexao) << cert;
    }
}

// Calls of one client to a server that keeps its connections alive (the suppliers'
// stand-in speaks HTTP/1.1) share one connection and one TLS handshake; a server that
// closes after each answer (the plain stand-in speaks HTTP/1.0) costs one each.
TEST_F(HttpsTest, ChamadasSeguidasUsamAMesmaConexao)
{
    QTemporaryDir pasta;
    ServidorLocal fornecedores;
    ASSERT_TRUE(fornecedores.inicia({QStringLiteral("fornecedores"), ServidorLocal::certificados(), pasta.path()}))
        << fornecedores.erros().toStdString();
    const QString base = QStringLiteral("https://127.0.0.1:") + QString::number(fornecedores.porta());
    HttpsClient http;
    RespostaHttp r;
    ErroRede erro;
    ASSERT_TRUE(http.get(base + QStringLiteral("/BDIApi/Desconto/Para?codigo=1"), {}, r, &erro)) << erro.completo().toStdString();
    ASSERT_TRUE(http.requisita("POST", base + QStringLiteral("/BDIApi/Pedido/Salvar"), {}, "[]", r, &erro));
    ASSERT_TRUE(http.get(base + QStringLiteral("/estoques?isbn13=2"), {}, r, &erro));
    // A 404 is still an answer: the call succeeds and the status tells the result, so callers must
    // look at both.
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(http.conexoesAbertas(), 1);
    // The stand-in saw every request.
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("pedido-3.txt"))));

    ASSERT_TRUE(inicia());
    HttpsClient outro;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(outro.get(url(QStringLiteral("/ok")), {}, r, &erro)) << erro.completo().toStdString();
    EXPECT_EQ(outro.conexoesAbertas(), 3);
}
