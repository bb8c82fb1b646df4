// Tests of the company certificate: the data derived from subject and issuer, loading
// PKCS#12 files and bytes made by the openssl command, the store lookup by serial and
// the failures (wrong password, damaged file, unknown serial, refused sources).
#include "certificadosdeteste.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <memory>

using namespace nvx::nfe;

namespace {

// Checks what TDFeSSL knows about a company certificate and what it says when it cannot load one.
// The first test feeds subject and issuer text straight to TDadosCertificado. The others share a
// fixture that creates the certificate files once, and they set a source and a password on a
// TDFeSSLDoSistema before asking for the load. Failures arrive as ENvDFeException and are told
// apart by their message. The installation settings are shared by the whole process, so they are
// cleared after each test.
TEST(DadosCertificado, DerivaRazaoSocialCNPJECertificadora)
{
    struct Caso {
        const char* subject;
        const char* razao;
        const char* cnpj;
    };
    // The number after the colon counts only when its check digits fit. 11222333000181 is kept,
    // while 11222333000182 gives an empty CNPJ, though the name is still cut at the colon. An
    // eleven-digit CPF goes into the same CNPJ field, and a subject without CN gives two empty
    // texts.
    const Caso casos[] = {
        {"CN=LIVRARIA TESTE LTDA:11222333000181, OU=RFB e-CNPJ A1, O=ICP-Brasil, C=BR", "LIVRARIA TESTE LTDA", "11222333000181"},
        {"CN=LIVRARIA TESTE LTDA:11222333000182, O=ICP-Brasil", "LIVRARIA TESTE LTDA", ""},
        {"CN=JOAO DA SILVA:12345678909, O=ICP-Brasil", "JOAO DA SILVA", "12345678909"},
        {"CN=LIVRARIA SEM CNPJ, O=ICP-Brasil, C=BR", "LIVRARIA SEM CNPJ", ""},
        {"O=ICP-Brasil, C=BR", "", ""},
    };
    for (const Caso& c : casos) {
        TDadosCertificado d;
        d.SetSubjectName(QString::fromUtf8(c.subject));
        EXPECT_EQ(d.RazaoSocial(), QString::fromUtf8(c.razao)) << c.subject;
        EXPECT_EQ(d.CNPJ, QString::fromUtf8(c.cnpj)) << c.subject;
    }
    TDadosCertificado d;
    d.SetIssuerName(QStringLiteral("CN=AC SOLUTI Multipla v5 RFB, OU=AC, O=ICP-Brasil"));
    // The closing RFB of the issuer's CN is not part of the name; an issuer without it is returned
    // whole.
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SOLUTI Multipla v5"));
    d.SetIssuerName(QStringLiteral("CN=AC TESTE, O=X"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC TESTE"));
}

// The certificate files are made once for the suite and kept as static paths. Tests must only read
// them: the damaged file is written under another name for that reason.
class Certificado : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certs = std::make_unique<CertificadosDeTeste>();
        empresa = certs->empresa();
        // The subject carries no number here, so the CNPJ can only come from the otherName entry
        // with the ICP-Brasil identifier for companies.
        outroNome = certs->pfx("outronome", "/C=BR/O=ICP-Brasil/CN=LIVRARIA OUTRA LTDA", "0B", 30,
            "otherName:2.16.76.1.3.3;OCTETSTRING:44555666000199");
        // The ICP-Brasil entry for individuals starts with an eight-digit birth date, so the CPF
        // begins at the ninth digit: 01011980, then 12345678909.
        cpf = certs->pfx("cpf", "/C=BR/O=ICP-Brasil/CN=JOAO DA SILVA", "0C", 30,
            "otherName:2.16.76.1.3.1;OCTETSTRING:010119801234567890900000000000000000000000");
        // A validity of -1 days puts the expiry in the past.
        vencido = certs->pfx("vencido", "/C=BR/O=ICP-Brasil/CN=LIVRARIA TESTE LTDA:11222333000181", "0D", -1);
    }
    static void TearDownTestSuite() { certs.reset(); }
    // Without this, the file set by the serial number test would still be configured for later
    // tests, and the check that an unset Certificado/Arquivo is reported would depend on test
    // order.
    void TearDown() override { nvx::installSettings().clear(); }

    // Also used repeatedly on one object: naming another file has to replace the certificate
    // already loaded, or the next reading would describe the old one.
    static void Carregar(TDFeSSL& ssl, const QString& arquivo, const QByteArray& senha = CertificadosDeTeste::senha)
    {
        ssl.SetArquivoPFX(arquivo);
        ssl.SetSenha(senha);
        ssl.CarregarCertificadoSeNecessario();
    }
    // Returns the message of the expected failure and checks that no certificate counts as loaded
    // afterwards. When nothing is raised it records a test failure and returns an empty text, so
    // the caller's comparison still runs.
    static QString Erro(TDFeSSL& ssl)
    {
        try {
            ssl.CarregarCertificadoSeNecessario();
        } catch (const ENvDFeException& e) {
            EXPECT_FALSE(ssl.CertificadoLido());
            return e.mensagem();
        }
        ADD_FAILURE() << "sem erro";
        return QString();
    }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa, outroNome, cpf, vencido;
};

TEST_F(Certificado, A1DaEmpresaLidoDoArquivo)
{
    TDFeSSLDoSistema ssl;
    Carregar(ssl, empresa);
    ASSERT_TRUE(ssl.CertificadoLido());
    const TDadosCertificado& d = ssl.DadosCertificado();
    EXPECT_EQ(d.Tipo, tpcA1);
    EXPECT_EQ(d.NumeroSerie, QStringLiteral("0A1B2C"));
    EXPECT_EQ(d.RazaoSocial(), QStringLiteral("LIVRARIA TESTE LTDA"));
    EXPECT_TRUE(d.SubjectName().startsWith(QStringLiteral("CN=LIVRARIA TESTE LTDA:11222333000181, O=ICP-Brasil")))
        << d.SubjectName().toStdString();
    EXPECT_EQ(ssl.CertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC TESTE"));
    // A lower bound is used because the exact expiry depends on when the suite made the
    // certificate.
    EXPECT_GT(ssl.CertDataVenc(), QDateTime::currentDateTime().addDays(29));
    const QByteArray der = QByteArray::fromBase64(d.DERBase64.toLatin1());
    // The thumbprint is recomputed from the stored DER bytes as upper-case SHA-1 hex, which ties
    // both fields to the same certificate.
    EXPECT_EQ(d.ThumbPrint, QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper()));
    EXPECT_NE(ssl.SSLCryptClass().Chave(), nullptr);

    QFile f(empresa);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TDFeSSLDoSistema porDados;
    porDados.SetDadosPFX(f.readAll());
    porDados.SetSenha(CertificadosDeTeste::senha);
    // No load is requested here: reading CertCNPJ triggers it from the bytes and password already
    // set.
    EXPECT_EQ(porDados.CertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(porDados.ArquivoPFX().isEmpty());
}

TEST_F(Certificado, CNPJOuCPFDosOutrosNomesQuandoOAssuntoNaoTraz)
{
    TDFeSSLDoSistema ssl;
    Carregar(ssl, outroNome);
    EXPECT_EQ(ssl.CertCNPJ(), QStringLiteral("44555666000199"));
    EXPECT_EQ(ssl.DadosCertificado().RazaoSocial(), QStringLiteral("LIVRARIA OUTRA LTDA"));
    Carregar(ssl, cpf);
    EXPECT_EQ(ssl.CertCNPJ(), QStringLiteral("12345678909"));
    Carregar(ssl, vencido);
    // An expired certificate still loads without an error; the expiry date is what tells the
    // caller.
    EXPECT_LT(ssl.CertDataVenc(), QDateTime::currentDateTime());
}

TEST_F(Certificado, FalhasDizemOQueEstaErradoSemMostrarASenha)
{
    TDFeSSLDoSistema ssl;
    ssl.SetArquivoPFX(empresa);
    ssl.SetSenha("senha-errada-42");
    QString msg = Erro(ssl);
    EXPECT_TRUE(msg.startsWith(QString::fromUtf8("Senha do certificado digital incorreta: "))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(empresa));
    // The message names the file but must not repeat the password that was tried.
    EXPECT_FALSE(msg.contains(QStringLiteral("senha-errada-42")));

    const QString danificado = certs->pasta() + "danificado.pfx";
    QFile f(empresa), d(danificado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && d.open(QIODevice::WriteOnly));
    // Only the first 300 bytes are kept. The password set below is the right one, so the message
    // has to blame the file and not the password.
    d.write(f.readAll().left(300));
    d.close();
    ssl.SetArquivoPFX(danificado);
    ssl.SetSenha(CertificadosDeTeste::senha);
    msg = Erro(ssl);
    EXPECT_TRUE(msg.startsWith(QString::fromUtf8("Certificado digital danificado ou não é um arquivo PKCS#12: ")))
        << msg.toStdString();

    ssl.SetArquivoPFX(certs->pfxAntigo("empresa"));
    EXPECT_TRUE(Erro(ssl).startsWith(QString::fromUtf8("O certificado digital usa uma cifra antiga não aceita")));

    ssl.SetArquivoPFX(certs->pasta() + "nao-existe.pfx");
    EXPECT_TRUE(Erro(ssl).startsWith(QString::fromUtf8("Arquivo do certificado não encontrado: ")));

    ssl.SetURLPFX(QStringLiteral("https://exemplo.com.br/cert.pfx"));
    EXPECT_TRUE(Erro(ssl).contains(QStringLiteral("URLPFX")));

    TDFeSSLDoSistema vazio;
    EXPECT_EQ(Erro(vazio), QString::fromUtf8("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
}

TEST_F(Certificado, NumeroSerieProcuradoNoArquivoDaInstalacao)
{
    TDFeSSLDoSistema ssl;
    ssl.SetSenha(CertificadosDeTeste::senha);
    ssl.SetNumeroSerie(QStringLiteral(" 0a1b 2c "));
    // With no file configured, the error names the setting that has to be filled in.
    EXPECT_TRUE(Erro(ssl).contains(QStringLiteral("Certificado/Arquivo")));

    nvx::installSettings().set(QStringLiteral("Certificado/Arquivo"), empresa);
    ssl.LerCertificadosStore();
    // The listing holds the company certificate first and then the authority's, both from the one
    // configured file.
    ASSERT_EQ(ssl.ListaCertificados().size(), 2u);
    EXPECT_EQ(ssl.ListaCertificados()[0].NumeroSerie, QStringLiteral("0A1B2C"));
    EXPECT_EQ(ssl.ListaCertificados()[0].Tipo, tpcDesconhecido);
    EXPECT_EQ(ssl.ListaCertificados()[1].RazaoSocial(), QStringLiteral("AC TESTE RFB v5"));

    ssl.CarregarCertificadoSeNecessario();
    EXPECT_EQ(ssl.DadosCertificado().NumeroSerie, QStringLiteral("0A1B2C"));
    // Loading by serial empties the list, so entries needed later must be copied before the load.
    EXPECT_TRUE(ssl.ListaCertificados().empty());

    // The same serial written again changes nothing; the raw text with blanks unloads.
    ssl.SetNumeroSerie(QStringLiteral("0A1B2C"));
    EXPECT_TRUE(ssl.CertificadoLido());
    ssl.SetNumeroSerie(QStringLiteral(" 0a1b 2c "));
    EXPECT_FALSE(ssl.CertificadoLido());
    ssl.SetSenha(CertificadosDeTeste::senha);

    TDFeSSLDoSistema daCadeia;
    daCadeia.SetSenha(CertificadosDeTeste::senha);
    daCadeia.LerCertificadosStore();
    daCadeia.SetNumeroSerie(daCadeia.ListaCertificados().at(1).NumeroSerie);
    // The authority's serial is found, but the file has no private key for it, which raises its
    // own exception type.
    EXPECT_THROW(daCadeia.CarregarCertificadoSeNecessario(), ENvDFeExceptionNoPrivateKey);

    ssl.SetNumeroSerie(QStringLiteral("FFEE"));
    EXPECT_EQ(Erro(ssl), QString::fromUtf8("Certificado Série: \"FFEE\", não encontrado!"));
}

TEST_F(Certificado, CNPJDoDocumentoConferidoPelaRaiz)
{
    TDFeSSLDoSistema ssl;
    Carregar(ssl, empresa);
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("11.222.333/0001-81")));
    // Another branch of the same company passes, since the first eight digits, 11222333, are
    // equal. An eleven-digit CPF passes too.
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("11222333000262")));
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("12345678909")));
    EXPECT_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("44555666000199")), ENvDFeException);
    // Sharing the root is not enough: the last check digit is wrong, so the number is refused.
    EXPECT_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("11222333000182")), ENvDFeException);
    Carregar(ssl, cpf);
    // A certificate issued to a person has no company root to compare, so a CNPJ is accepted.
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(QStringLiteral("44555666000199")));
}

} // namespace
