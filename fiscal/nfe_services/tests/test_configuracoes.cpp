// Tests of the component settings: the normalising writers, the provider
// bundles, the password held transformed, the program folders and the storage
// folder levels.
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tconfiguracoesnfe.h"
#include "fiscal/nfe_services/tnvdfe.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nvx::nfe;

namespace {

// Verifies that settings are stored in a normal form and reach the code that uses them. Most tests
// write through a setter of one settings part and read the value back. The SSL test follows values
// into a TDFeSSL, first through an explicit LigarSSL and then through a component that is linked
// from its creation. The folder tests point NVX_HOME at a temporary directory before any settings
// object exists, because the default paths are built from it.
TEST(ConfiguracoesNFe, PadroesDaCriacao)
{
    TConfiguracoesNFe c;
    EXPECT_EQ(c.WebServices().UF(), QStringLiteral("SP"));
    EXPECT_EQ(c.WebServices().UFCodigo(), 35);
    EXPECT_EQ(c.WebServices().Ambiente, taHomologacao);
    EXPECT_EQ(c.WebServices().TimeOut(), 5000);
    EXPECT_EQ(c.WebServices().Tentativas(), 5);
    EXPECT_EQ(c.WebServices().ResourceName, QStringLiteral("NvNFeServicos"));
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(c.Geral().VersaoDF, ve400);
    EXPECT_EQ(c.Geral().VersaoQRCode, veqr200);
    EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    EXPECT_TRUE(c.Arquivos().Salvar);
    // The base settings carry another resource name; the NF-e class replaces it, and with it the
    // name of the services file.
    EXPECT_EQ(TConfiguracoes().WebServices().ResourceName, QStringLiteral("NvServicos"));
}

TEST(ConfiguracoesNFe, UFDesconhecidaOuMinusculaELevantada)
{
    TConfiguracoesNFe c;
    c.WebServices().SetUF(QStringLiteral("RJ"));
    EXPECT_EQ(c.WebServices().UFCodigo(), 33);
    // Lower case is not converted but refused, and so are an unknown code, an empty text and EX.
    for (const char* uf : {"rj", "XX", "", "EX"}) {
        try {
            c.WebServices().SetUF(QLatin1String(uf));
            ADD_FAILURE() << uf;
        } catch (const ENvDFeException& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8("UF inválida: ") + QLatin1String(uf));
        }
        // A refused state must leave both the abbreviation and its numeric code at the last
        // accepted value, or the two would disagree.
        EXPECT_EQ(c.WebServices().UF(), QStringLiteral("RJ"));
        EXPECT_EQ(c.WebServices().UFCodigo(), 33);
    }
}

TEST(ConfiguracoesNFe, EscritoresNormalizam)
{
    TConfiguracoesNFe c;
    TWebServicesConf& ws = c.WebServices();
    // Zero and negative counts fall back to 5, the value a new object has; from 1 upwards the
    // number is kept.
    for (auto [escrito, guardado] : {std::pair{0, 5}, {-3, 5}, {1, 1}, {7, 7}}) {
        ws.SetTentativas(escrito);
        EXPECT_EQ(ws.Tentativas(), guardado) << escrito;
    }
    // 1000 is the floor: 500 is raised to it, while 1001 stays.
    for (auto [escrito, guardado] : {std::pair{500u, 1000u}, {1000u, 1000u}, {1001u, 1001u}}) {
        ws.SetIntervaloTentativas(escrito);
        EXPECT_EQ(ws.IntervaloTentativas(), guardado) << escrito;
    }
    // The identifier always ends up with six digits: 1 is padded to 000001, 1234567 is cut to
    // 123456, and a text with a letter such as 12a becomes 000000.
    for (auto [escrito, guardado] : {std::pair{"1", "000001"}, {"12a", "000000"}, {"1234567", "123456"}, {"654321", "654321"}}) {
        c.Geral().SetIdCSC(QLatin1String(escrito));
        EXPECT_EQ(c.Geral().IdCSC(), QLatin1String(guardado)) << escrito;
    }
    c.Geral().SetCSC(QStringLiteral("  CODIGO  "));
    EXPECT_EQ(c.Geral().CSC(), QStringLiteral("CODIGO"));
    // Blanks are removed inside the serial as well as around it, and letters become upper case, so
    // serials copied from different places compare equal.
    c.Certificados().SetNumeroSerie(QStringLiteral(" 0a 1b2C"));
    EXPECT_EQ(c.Certificados().NumeroSerie(), QStringLiteral("0A1B2C"));
    c.Geral().SetModeloDF(moNFCe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);

    c.Geral().SetFormatoAlerta(QStringLiteral("sem marcadores"));
    // A format without markers would drop the message itself, so the default takes its place.
    // %MSG% alone is enough.
    EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    c.Geral().SetFormatoAlerta(QStringLiteral("%MSG%"));
    EXPECT_EQ(c.Geral().FormatoAlerta(), QStringLiteral("%MSG%"));
}

TEST(ConfiguracoesNFe, ConjuntoDeProvedores)
{
    TGeralConf g;
    // Choosing a bundle sets the crypt, HTTP and signature providers together.
    g.SetSSLLib(libWinCrypt);
    EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(g.SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);
    g.SetSSLXmlSignLib(xsMsXml);
    // The bundle name follows the three providers: changing one of them so that they no longer
    // match a bundle turns it into libCustom.
    EXPECT_EQ(g.SSLLib(), libCustom);
    g.SetSSLLib(libCustom);
    // Selecting libCustom changes no provider; it only says that they are chosen one by one.
    EXPECT_EQ(g.SSLXmlSignLib(), xsMsXml);
    g.SetSSLCryptLib(cryOpenSSL);
    g.SetSSLHttpLib(httpOpenSSL);
    g.SetSSLXmlSignLib(xsLibXml2);
    // Once the three providers match a known bundle again, its name returns without SetSSLLib
    // being called.
    EXPECT_EQ(g.SSLLib(), libOpenSSL);
}

TEST(ConfiguracoesNFe, ConfiguracoesChegamAoSSLDoComponente)
{
    // What the settings held before the link is handed over with it.
    TConfiguracoesNFe c;
    c.Certificados().ArquivoPFX = QStringLiteral("empresa.pfx");
    c.Certificados().SetSenha("segredo");
    c.WebServices().ProxyHost = QStringLiteral("proxy.local");
    c.WebServices().ProxyPort = QStringLiteral("3128");
    c.WebServices().SetTimeOut(9000);
    c.Geral().SetSSLLib(libWinCrypt);
    TDFeSSL ssl;
    // Linking copies everything held so far, including plain fields such as ProxyHost that have no
    // setter to pass them on.
    c.LigarSSL(ssl);
    EXPECT_EQ(ssl.ArquivoPFX(), QStringLiteral("empresa.pfx"));
    EXPECT_EQ(ssl.Senha(), QByteArray("segredo"));
    EXPECT_EQ(ssl.ProxyHost, QStringLiteral("proxy.local"));
    EXPECT_EQ(ssl.ProxyPort, QStringLiteral("3128"));
    EXPECT_EQ(ssl.TimeOut, 9000);
    EXPECT_EQ(ssl.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(ssl.SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(ssl.SSLXmlSignLib(), xsLibXml2);

    // Then the writers that pass values on reach the component's facade at once.
    TNvDFe componente;
    TConfiguracoes& conf = componente.Configuracoes();
    TDFeSSL& s = componente.SSL();
    EXPECT_EQ(s.SSLCryptLib(), cryNone);
    conf.Geral().SetSSLLib(libWinCrypt);
    // This has to come after SetSSLLib, which sets all three providers and would put xsLibXml2
    // back.
    conf.Geral().SetSSLXmlSignLib(xsMsXml);
    EXPECT_EQ(s.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(s.SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(s.SSLXmlSignLib(), xsMsXml);
    conf.WebServices().SetTimeOut(12000);
    EXPECT_EQ(s.TimeOut, 12000);
    conf.Certificados().SetNumeroSerie(QStringLiteral(" ab 12 cd "));
    EXPECT_EQ(s.NumeroSerie(), QStringLiteral("AB12CD"));
    conf.Certificados().SetSenha("outra");
    EXPECT_EQ(s.Senha(), QByteArray("outra"));
    // Plain fields are read at the moment of use, not copied.
    conf.WebServices().ProxyHost = QStringLiteral("outro");
    EXPECT_TRUE(s.ProxyHost.isEmpty());
}

TEST(ConfiguracoesNFe, SenhaGuardadaTransformada)
{
    TCertificadosConf c;
    c.SetSenha(QByteArray("segredo123"));
    EXPECT_EQ(c.Senha(), QByteArray("segredo123"));
    // Writing the same password a second time must give the same reading, which would fail if the
    // transformation were applied to the value already held.
    c.SetSenha(QByteArray("segredo123"));
    EXPECT_EQ(c.Senha(), QByteArray("segredo123"));
    c.SetSenha(QByteArray());
    EXPECT_EQ(c.Senha(), QByteArray());
}

// NVX_HOME belongs to the whole process, so it is set before each test body and removed
// afterwards; otherwise later tests would look for their folders in a deleted directory.
class PastasDoComponente : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        qputenv("NVX_HOME", pasta.path().toUtf8());
    }
    void TearDown() override { qunsetenv("NVX_HOME"); }
    QString Em(const QString& resto) const { return pasta.path() + u'/' + resto; }

    QTemporaryDir pasta;
};

TEST_F(PastasDoComponente, PadroesSobAPastaDoPrograma)
{
    TConfiguracoesNFe c;
    EXPECT_EQ(c.Arquivos().PathSalvar(), Em(QStringLiteral("Docs/")));
    EXPECT_EQ(c.Arquivos().PathSchemas(), Em(QStringLiteral("Schemas/")));
    EXPECT_EQ(c.Arquivos().IniServicos(), Em(QStringLiteral("NvNFeServicos.ini")));
    c.Arquivos().SetPathSalvar(QStringLiteral(" /x/y "));
    // The path is trimmed and gets its closing separator, so file names can be appended directly.
    EXPECT_EQ(c.Arquivos().PathSalvar(), QStringLiteral("/x/y/"));
    // An empty event folder puts events under PathSalvar.
    c.Arquivos().SetPathSalvar(Em(QStringLiteral("D")));
    EXPECT_EQ(c.Arquivos().GetPathEvento(teCCe), Em(QStringLiteral("D/")));
}

TEST_F(PastasDoComponente, NiveisDaPastaDeDocumentos)
{
    const QDateTime dia(QDate(2024, 3, 15), QTime(10, 0));
    TConfiguracoesNFe c;
    TArquivosConfNFe& a = c.Arquivos();
    a.PathNFe = Em(QStringLiteral("x"));
    a.SepararPorCNPJ = true;
    a.SepararPorMes = true;
    const QString esperado = Em(QStringLiteral("x/11222333000181/202403"));
    // The folder name uses only the digits of the CNPJ, and the month level on its own includes
    // the year: 202403.
    EXPECT_EQ(a.GetPathNFe(dia, QStringLiteral("11.222.333/0001-81"), QString(), 55), esperado);
    // Asking for the path also creates the folders.
    EXPECT_TRUE(QDir(esperado).exists());
    a.SepararPorCNPJ = false;   // the level order is kept once filled
    EXPECT_EQ(a.GetPathNFe(dia, QStringLiteral("11222333000181"), QString(), 55), esperado);

    TConfiguracoesNFe d;
    d.Arquivos().PathNFe = Em(QStringLiteral("y"));
    d.Arquivos().SepararPorAno = d.Arquivos().SepararPorMes = d.Arquivos().SepararPorDia = true;
    d.Arquivos().SepararPorModelo = true;
    // With year, month and day all on, each gets its own level, 2024/03/15, in place of the joined
    // 202403. The model folder comes before them, and model 65 gives NFCe.
    EXPECT_EQ(d.Arquivos().GetPathNFe(dia, QString(), QString(), 65), Em(QStringLiteral("y/NFCe/2024/03/15")));

    TConfiguracoesNFe e;
    e.Arquivos().AdicionarLiteral = true;
    e.Arquivos().PathInu = Em(QStringLiteral("z/Inu"));
    // The literal folder is not added again when the path already ends with it.
    EXPECT_EQ(e.Arquivos().GetPathInu(), Em(QStringLiteral("z/Inu")));
    e.Arquivos().PathEvento = Em(QStringLiteral("z"));
    // Here the path lacks the literal, so Evento is added, followed by a folder for the event
    // type.
    EXPECT_EQ(e.Arquivos().GetPathEvento(teCCe), Em(QStringLiteral("z/Evento/CCe")));
    EXPECT_TRUE(QDir(Em(QStringLiteral("z/Evento/CCe"))).exists());
}

TEST_F(PastasDoComponente, ArquivoDeServicosNaPastaDoProgramaSubstituiATabela)
{
    QFile f(Em(QStringLiteral("NvNFeServicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte order mark and the CRLF line ends are deliberate: the section is found only if the
    // reader copes with both. The section joins document, state and H for homologation, and the
    // key joins service and version.
    f.write("\xEF\xBB\xBF[NFe_SP_H]\r\nNfeStatusServico_4.00=https://homologacao.nfe.fazenda.sp.gov.br/y\r\n");
    f.close();
    class Componente : public TNvDFe {
    public:
        // The factory makes the component build NF-e settings; with the base settings the resource
        // name, and so the file looked for, would be different.
        Componente() : TNvDFe([](TNvDFe* dono) { return std::make_unique<TConfiguracoesNFe>(dono); }) {}
    } dfe;
    EXPECT_EQ(dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), taHomologacao,
                                 QStringLiteral("NfeStatusServico"), 4.00),
              QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/y"));
    EXPECT_EQ(dfe.Configuracoes().Arquivos().IniServicos(), Em(QStringLiteral("NvNFeServicos.ini")));
}

} // namespace
