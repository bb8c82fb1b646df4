// Tests of the facade's HTTPS transport against a local server that requires the
// company certificate: the headers sent, the statuses that pass and the diagnostic
// of the others, the refusals of an untrusted server, old TLS, a missing client
// certificate and a time-out, a second send while one waits, and the providers
// refusing work until they are selected.
#include "certificadosdeteste.h"
#include "fiscal/nfe_services/componenteencerrado.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/servidorlocal.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

using namespace nvx::nfe;
using nvx::installSettings;
using nvx::testing::ServidorLocal;

namespace {

const QString kAcao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
// "Ação" as the component holds UTF-8 text: its bytes, one per character.
const QString kCorpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><consStatServ>")
    + QString::fromLatin1(QString::fromUtf8("Ação").toUtf8()) + QStringLiteral("</consStatServ>");

class Transporte : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The nested event loop of a send needs the application object.
        nvx::testing::ensureApplication();
        certs = std::make_unique<CertificadosDeTeste>();
        empresa = certs->empresa();
        servidor = std::make_unique<ServidorLocal>();
        ASSERT_TRUE(Iniciar(*servidor, "tls12")) << servidor->erros().toStdString();
    }
    static void TearDownTestSuite()
    {
        servidor.reset();
        certs.reset();
    }

    static bool Iniciar(ServidorLocal& s, const char* tls)
    {
        return s.inicia({QStringLiteral("soap"), ServidorLocal::certificados(), certs->caPem(), QString::fromLatin1(tls)});
    }

    void SetUp() override
    {
        installSettings().clear();
        installSettings().set(QStringLiteral("Rede/TempoConexao"), 3);
        // Only the NF-e setting makes the test CA trusted, beside the system's roots.
        installSettings().set(QStringLiteral("NFe/ArquivoCA"), QString(ServidorLocal::certificados() + "/ca.pem"));
        ssl.SetArquivoPFX(empresa);
        ssl.SetSenha(CertificadosDeTeste::senha);
    }

    static QString Url(const ServidorLocal& s, const QString& caminho)
    {
        return QStringLiteral("https://127.0.0.1:") + QString::number(s.porta()) + caminho;
    }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline std::unique_ptr<ServidorLocal> servidor;
    static inline QString empresa;
    TDFeSSLDoSistema ssl;
};

TEST_F(Transporte, SucessoComCertificadoDoClienteECabecalhos)
{
    const QString resposta = ssl.Enviar(kCorpo, Url(*servidor, "/200"), kAcao, QString(), QStringLiteral("Basic abc"));
    EXPECT_EQ(ssl.HTTPResultCode(), 200);
    EXPECT_EQ(ssl.InternalErrorCode(), 0);
    const QStringList linhas = resposta.split(u'\n');
    ASSERT_GE(linhas.size(), 6) << resposta.toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("Content-Type: application/soap+xml; charset=utf-8"));
    EXPECT_EQ(linhas[1], u"SOAPAction: \"" + kAcao + u'"');
    EXPECT_EQ(linhas[2], QStringLiteral("Accept-Charset: utf-8"));
    EXPECT_EQ(linhas[3], QStringLiteral("Authorization: Basic abc"));
    EXPECT_EQ(linhas[4], QStringLiteral("Cliente: LIVRARIA TESTE LTDA:11222333000181"));
    // The body went as the document's bytes and comes back as bytes.
    EXPECT_EQ(linhas[5], kCorpo);
    EXPECT_TRUE(ssl.SSLHttpClass().HeaderResp.contains("Content-Type: application/soap+xml; charset=utf-8"));

    // 202 passes too; a type without charset gets one, a call without action sends none.
    const QString aceito = ssl.Enviar(kCorpo, Url(*servidor, "/202"), QString(), QStringLiteral("text/xml"));
    EXPECT_EQ(ssl.HTTPResultCode(), 202);
    EXPECT_TRUE(aceito.startsWith(QStringLiteral("Content-Type: text/xml; charset=utf-8\nSOAPAction: \n")))
        << aceito.toStdString();
}

TEST_F(Transporte, StatusDeFalhaLevantaODiagnosticoComOCorpo)
{
    for (const int status : {203, 500}) {
        const QString url = Url(*servidor, u'/' + QString::number(status));
        const QString msg = MensagemDeErro([&] { ssl.Enviar(kCorpo, url, kAcao); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 0\r\nErro HTTP: %1\r\nURL: %2\r\n").arg(status).arg(url)))
            << msg.toStdString();
        EXPECT_TRUE(msg.endsWith(kCorpo)) << msg.toStdString();
        EXPECT_EQ(ssl.HTTPResultCode(), status);
    }
}

TEST_F(Transporte, FalhasDeConexaoEmPortugues)
{
    ServidorLocal antigo;
    ASSERT_TRUE(Iniciar(antigo, "tls11")) << antigo.erros().toStdString();
    const QString seguranca = QString::fromUtf8("Não foi possível estabelecer a conexão segura com o servidor.");
    struct Caso {
        const char* nome;
        std::function<void(TDFeSSL&)> preparar;
        QString url;
        QString esperado;
    };
    const Caso casos[] = {
        {"CA do servidor desconhecida", [](TDFeSSL&) { installSettings().set(QStringLiteral("NFe/ArquivoCA"), QString()); },
            Url(*servidor, "/200"), seguranca},
        {"servidor só com TLS 1.1", [](TDFeSSL&) {}, Url(antigo, "/200"), seguranca},
        {"sem certificado do cliente", [](TDFeSSL& s) { s.UseCertificateHTTP = false; }, Url(*servidor, "/200"),
            QString::fromUtf8("Falha na comunicação com o servidor.")},
        {"tempo esgotado", [](TDFeSSL& s) { s.TimeOut = 400; }, Url(*servidor, "/lento"),
            QString::fromUtf8("O servidor não respondeu no tempo esperado.")},
    };
    for (const Caso& c : casos) {
        SetUp();
        TDFeSSLDoSistema facade;
        facade.SetArquivoPFX(empresa);
        facade.SetSenha(CertificadosDeTeste::senha);
        c.preparar(facade);
        const QString msg = MensagemDeErro([&] { facade.Enviar(kCorpo, c.url, kAcao); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: "))) << c.nome << ": " << msg.toStdString();
        EXPECT_NE(facade.InternalErrorCode(), 0) << c.nome;
        EXPECT_TRUE(msg.contains(c.esperado)) << c.nome << ": " << msg.toStdString();
        EXPECT_FALSE(msg.contains(QLatin1String(CertificadosDeTeste::senha))) << c.nome;
    }
}

TEST_F(Transporte, SegundoEnvioDuranteAEsperaERecusado)
{
    QString segunda;
    bool disparou = false;
    // Fired by the nested event loop while the first send waits for the slow reply.
    QTimer::singleShot(200, [&] {
        disparou = true;
        segunda = MensagemDeErro([&] { ssl.Enviar(kCorpo, Url(*servidor, "/200"), kAcao); });
    });
    const QString resposta = ssl.Enviar(kCorpo, Url(*servidor, "/lento"), kAcao);
    EXPECT_TRUE(disparou);
    EXPECT_EQ(segunda, QString::fromUtf8("Já existe um envio em andamento"));
    EXPECT_TRUE(resposta.endsWith(kCorpo));
    // The lock was let go: the next send goes through.
    EXPECT_NO_THROW(ssl.Enviar(kCorpo, Url(*servidor, "/200"), kAcao));
}

// The facade destroyed while its send waits (its window closed meanwhile): the
// transfer is let finish, and the send ends with its own error without touching it.
TEST_F(Transporte, FachadaDestruidaDuranteAEsperaEncerraOEnvio)
{
    auto fachada = std::make_unique<TDFeSSLDoSistema>();
    fachada->SetArquivoPFX(empresa);
    fachada->SetSenha(CertificadosDeTeste::senha);
    bool destruida = false;
    QTimer::singleShot(200, [&] {
        fachada.reset();
        destruida = true;
    });
    TDFeSSL* envia = fachada.get();
    const QString erro = MensagemDeErro([&] { envia->Enviar(kCorpo, Url(*servidor, "/lento"), kAcao); });
    EXPECT_TRUE(destruida);
    EXPECT_EQ(erro, EComponenteEncerrado().mensagem());
    // Another facade sends as before.
    EXPECT_NO_THROW(ssl.Enviar(kCorpo, Url(*servidor, "/200"), kAcao));
}

TEST_F(Transporte, ProvedoresRecusamAteSeremSelecionados)
{
    TDFeSSL facade;
    facade.SetArquivoPFX(empresa);
    facade.SetSenha(CertificadosDeTeste::senha);
    const QString doc = QStringLiteral("<NFe><infNFe Id=\"NFe1\"/></NFe>");
    EXPECT_EQ(MensagemDeErro([&] { facade.Assinar(doc, "NFe", "infNFe"); }),
        QString::fromUtf8("Biblioteca de certificados não selecionada (SSLCryptLib)"));
    facade.SetSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(MensagemDeErro([&] { facade.Assinar(doc, "NFe", "infNFe"); }),
        QString::fromUtf8("Biblioteca de assinatura XML não selecionada (SSLXmlSignLib)"));
    EXPECT_TRUE(facade.CertificadoLido());
    // No transport: nothing is sent and the diagnostic says so.
    EXPECT_TRUE(MensagemDeErro([&] { facade.Enviar(kCorpo, Url(*servidor, "/200"), kAcao); })
                    .startsWith(QStringLiteral("Erro Interno: 0\r\nErro HTTP: 0\r\n")));
    // Another certificate provider starts without the loaded certificate.
    facade.SetSSLCryptLib(cryWinCrypt);
    EXPECT_FALSE(facade.CertificadoLido());
    facade.SetSSLHttpLib(httpOpenSSL);
    facade.SetSSLXmlSignLib(xsLibXml2);
    EXPECT_NO_THROW(facade.Enviar(kCorpo, Url(*servidor, "/200"), kAcao));
    EXPECT_TRUE(facade.Assinar(doc, "NFe", "infNFe").contains(QStringLiteral("<SignatureValue>")));
}

} // namespace
