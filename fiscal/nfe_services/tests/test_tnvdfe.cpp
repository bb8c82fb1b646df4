// Tests of the component base: the endpoint lookup over a small table and over
// the built-in one, the services file beside the program and its address checks,
// the schema file search and the whole-file saving of XML.
#include "fiscal/nfe_model/envdfeexception.h"
#include "mensagemerro.h"
#include "fiscal/nfe_services/tabelaservicos.h"
#include "fiscal/nfe_services/tnvdfe.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nvx;
using namespace nvx::nfe;

namespace {

// Runs the component's lookups over three sources of endpoints: lines set in Params, the built-in
// table, and an INI file on disk. A test names the table in ResourceName, sets the source and then
// asks by model, state, environment, service and version; failures are compared by their text,
// taken with MensagemDeErro. Files are written into temporary folders that vanish with the test.
// The install settings are shared by the whole process, so the fixture that changes them clears
// them before and after each test. The last tests use the same component for finding schema files
// and saving XML.
const QStringList UFs = QStringLiteral("AC AL AP AM BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RS RR SC SE SP TO")
                            .split(u' ');

// A component whose services have request schemas, as the NF-e component's do.
class ComponenteTeste : public TNvDFe {
public:
    // Only the status service has a schema here, so a consStatServ file in the schema folder can
    // influence its version; the other services get an empty name.
    QString SchemaDoServico(const QString& servico) const override
    {
        return servico == QLatin1String("NfeStatusServico") ? QStringLiteral("consStatServ") : QString();
    }
};

// The file is closed, and so flushed, when the function returns, which lets the component read it
// at once. A failed ASSERT leaves only this helper, and the calling test goes on.
void EscreverArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

class LookupTabelaPequena : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
        // The schema search throws on a folder without schemas, so one file that matches no
        // service keeps the folder from being empty.
        EscreverArquivo(pasta.filePath(QStringLiteral("outro_v1.00.xsd")), "<x/>");
        dfe.Configuracoes().WebServices().ResourceName = QStringLiteral("NvNFeServicos");
        // Each section serves one rule: AC redirects to SVRS, which has two 3.10 keys differing in
        // case and a SoapAction naming a section that is not there; X and Y point at each other; Z
        // points nowhere; V has a key with an empty address.
        dfe.Configuracoes().WebServices().Params = QStringList{
            QStringLiteral("[NFe_AC_H]"), QStringLiteral("Usar=NFe_SVRS_H"),
            QStringLiteral("[NFe_SVRS_H]"), QStringLiteral("NfeStatusServico_2.00=https://svrs/2"),
            QStringLiteral("nfeSTATUSservico_3.10=https://svrs/3"), QStringLiteral("NfeStatusServico_3.10=https://svrs/3b"),
            QStringLiteral("NfeConsultaCadastro=https://svrs/cad"), QStringLiteral("SoapAction=FALTA"),
            QStringLiteral("[NFe_BA_H]"), QStringLiteral("SoapAction=SOAP_BA"),
            QStringLiteral("NfeStatusServico_4.00=https://ba/4"),
            QStringLiteral("[NFe_PE_H]"), QStringLiteral("SoapAction=SOAP_BA"),
            QStringLiteral("NfeStatusServico_3.10=https://pe/3"),
            QStringLiteral("[SOAP_BA]"), QStringLiteral("NfeStatusServico_4.00=urn:ba/status"),
            QStringLiteral("[NFe_X_H]"), QStringLiteral("Usar=NFe_Y_H"),
            QStringLiteral("[NFe_Y_H]"), QStringLiteral("Usar=NFe_X_H"),
            QStringLiteral("[NFe_Z_H]"), QStringLiteral("Usar=NFe_NADA_H"),
            QStringLiteral("[NFe_V_H]"), QStringLiteral("NfeStatusServico_4.00="),
        };
    }

    QTemporaryDir pasta;
    ComponenteTeste dfe;
};

TEST_F(LookupTabelaPequena, VersaoMaisAltaNaoAcimaDaPedidaSeguindoUsar)
{
    struct Caso {
        const char* uf;
        const char* servico;
        double pedida;
        const char* url;
        double versao;
        const char* soapAction;
    };
    // Asking 4.00 for AC follows Usar to NFe_SVRS_H, where 2.00 and 3.10 are the candidates, and
    // takes 3.10; asking 3.00 leaves only 2.00. A key without version answers with the version
    // asked. SoapAction=FALTA gives an empty action, not an error.
    const Caso casos[] = {
        {"AC", "NfeStatusServico", 4.00, "https://svrs/3", 3.10, ""},   // first 3.10 key of the file
        {"AC", "NfeStatusServico", 3.00, "https://svrs/2", 2.00, ""},
        {"AC", "NfeConsultaCadastro", 4.00, "https://svrs/cad", 4.00, ""},  // key without version
        {"BA", "NfeStatusServico", 4.00, "https://ba/4", 4.00, "urn:ba/status"},
        // an auxiliary section without the 3.10 action keeps the address's version
        {"PE", "NfeStatusServico", 4.00, "https://pe/3", 3.10, ""},
    };
    for (const Caso& c : casos) {
        // The version goes in as the one asked for and comes back as the one found, so it has to
        // be set anew for each case.
        double versao = c.pedida;
        QString url, servico, soapAction;
        dfe.LerServicoDeParams(QStringLiteral("NFe"), QLatin1String(c.uf), taHomologacao, QLatin1String(c.servico),
                               versao, url, servico, soapAction);
        EXPECT_EQ(url, QLatin1String(c.url)) << c.uf << ' ' << c.servico;
        EXPECT_DOUBLE_EQ(versao, c.versao) << c.uf << ' ' << c.servico;
        EXPECT_EQ(soapAction, QLatin1String(c.soapAction)) << c.uf << ' ' << c.servico;
    }
}

TEST_F(LookupTabelaPequena, VersaoDoSchemaPresentePrevalece)
{
    // With a 4.00 schema in the folder the version answered is 4.00, although the best address key
    // is still 3.10; the address itself does not change. Without this file the same request
    // answers 3.10, as the first case of the test above shows.
    EscreverArquivo(pasta.filePath(QStringLiteral("consStatServ_v4.00.xsd")), "<x/>");
    EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams(QStringLiteral("NFe"), QStringLiteral("AC"), taHomologacao,
                                           QStringLiteral("NfeStatusServico"), 4.00),
                     4.00);
    EXPECT_EQ(dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("AC"), taHomologacao,
                                 QStringLiteral("NfeStatusServico"), 4.00),
              QStringLiteral("https://svrs/3"));
}

TEST_F(LookupTabelaPequena, ErrosNomeiamSessaoEArquivo)
{
    // Gives the text of the exception the lookup throws; an empty text would mean that it did not
    // throw.
    auto erro = [&](const char* modelo, const char* uf) {
        return MensagemDeErro([&] {
            dfe.LerURLDeParams(QLatin1String(modelo), QLatin1String(uf), taHomologacao, QStringLiteral("NfeStatusServico"), 4.00);
        });
    };
    // X leads to Y and Y back to X, and the message names the section reached for the second time.
    EXPECT_EQ(erro("NFe", "X"), QString::fromUtf8("Redirecionamento circular detectado: Sessão \"NFe_X_H\" no arquivo \"NvNFeServicos\""));
    // The section named is the missing target of Usar, not NFe_Z_H, which was asked for.
    EXPECT_EQ(erro("NFe", "Z"), QString::fromUtf8("Sessão \"NFe_NADA_H\", não encontrada no arquivo \"NvNFeServicos\""));
    EXPECT_EQ(erro("NFe", "PI"), QString::fromUtf8("Sessão \"NFe_PI_H\", não encontrada no arquivo \"NvNFeServicos\""));
    // A key with an empty value counts as no address at all.
    EXPECT_EQ(erro("NFe", "V"), QString::fromUtf8("URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_V_H\" no arquivo \"NvNFeServicos\""));
    EXPECT_EQ(erro("", "SP"), QString::fromUtf8("ModeloDFe não pode ser vazio"));
    EXPECT_EQ(erro("NFe", ""), QString::fromUtf8("UF não pode ser vazia"));
}

TEST(LookupTabelaEmbutida, TodoEstadoAlcancaStatusEAutorizacao)
{
    TNvDFe dfe;
    dfe.Configuracoes().WebServices().ResourceName = QStringLiteral("NvNFeServicos");
    dfe.Configuracoes().WebServices().Params = TabelaServicos::Embutida(QStringLiteral("NvNFeServicos"));
    // Two models, 27 states, two environments and two services make 216 lookups. A lookup that
    // finds nothing throws, so a gap in the table ends the test instead of giving an empty
    // address.
    for (const char* modelo : {"NFe", "NFCe"}) {
        for (const QString& uf : UFs) {
            for (const TdfTipoAmbiente amb : {taProducao, taHomologacao}) {
                for (const char* servico : {"NfeStatusServico", "NfeAutorizacao"}) {
                    const QString url = dfe.LerURLDeParams(QLatin1String(modelo), uf, amb, QLatin1String(servico), 4.00);
                    EXPECT_TRUE(url.startsWith(QLatin1String("https://")))
                        << modelo << ' ' << uf.toStdString() << ' ' << amb << ' ' << servico;
                }
            }
        }
    }
    // Paraná names its result-query operation otherwise; São Paulo leaves the names to the component.
    struct Soap {
        const char* modelo;
        const char* uf;
        const char* servico;
        // The version expected back; the one asked for is 4.00 in all the cases.
        double versao;
        const char* wsdl;
        const char* soapAction;
    };
    // The names belong to a service and not to the whole section: NFCe of GO has them for
    // RecepcaoEvento and none for NfeAutorizacao. For that event service 4.00 is asked and 1.00
    // comes back, the highest the lookup finds not above it.
    const Soap nomes[] = {
        {"NFe", "PR", "NfeRetAutorizacao", 4.00, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4",
         "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4/nfeRetAutorizacao"},
        {"NFCe", "GO", "RecepcaoEvento", 1.00, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento",
         "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento/nfeRecepcaoEvento"},
        {"NFCe", "GO", "NfeAutorizacao", 4.00, "", ""},
        {"NFe", "SP", "NfeRetAutorizacao", 4.00, "", ""},
    };
    for (const Soap& n : nomes) {
        double versao = 4.00;
        QString url, servico, soapAction;
        dfe.LerServicoDeParams(QLatin1String(n.modelo), QLatin1String(n.uf), taProducao, QLatin1String(n.servico),
                               versao, url, servico, soapAction);
        EXPECT_DOUBLE_EQ(versao, n.versao) << n.uf << ' ' << n.servico;
        EXPECT_EQ(servico, QLatin1String(n.wsdl)) << n.uf << ' ' << n.servico;
        EXPECT_EQ(soapAction, QLatin1String(n.soapAction)) << n.uf << ' ' << n.servico;
    }
    // Espírito Santo's NF-e goes to SVRS; Ceará's NFC-e too, while its QR-code page is its own.
    EXPECT_EQ(dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("ES"), taProducao, QStringLiteral("NfeStatusServico"), 4.00),
              dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("SVRS"), taProducao, QStringLiteral("NfeStatusServico"), 4.00));
    // NFCe_CE_P has a Usar to SVRS, yet this key must give the state's own page, so a redirection
    // must not hide it. The page is plain http, which the built-in table may hold for URL- keys.
    EXPECT_EQ(dfe.LerURLDeParams(QStringLiteral("NFCe"), QStringLiteral("CE"), taProducao, QStringLiteral("URL-QRCode"), 2),
              QStringLiteral("http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html"));
}

// The services file beside the program replaces the built-in table only when
// every service address is https to a host the table or nvx.ini allows.
class ArquivoDeServicos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath(QStringLiteral("NvNFeServicos.ini"));
        // The settings outlive a test, so an allowed host left by another one would make a refusal
        // test pass the address.
        installSettings().clear();
    }
    void TearDown() override { installSettings().clear(); }

    // Writes the file and asks for one address with a new component, so no table read earlier can
    // answer. Returns the error text, empty when the file was accepted; url is written only in
    // that case and otherwise keeps its old value.
    QString Carregar(const QByteArray& conteudo, QString* url = nullptr)
    {
        EscreverArquivo(arquivo, conteudo);
        TNvDFe dfe;
        dfe.Configuracoes().WebServices().ResourceName = QStringLiteral("NvNFeServicos");
        dfe.Configuracoes().Arquivos().SetIniServicos(arquivo);
        QStringList logs;
        dfe.OnGerarLog = [&](const QString& m, bool&) { logs.append(m); };
        // The file is read and checked on the lookup, not by SetIniServicos, so the refusal has to
        // be caught around this call.
        const QString erro = MensagemDeErro([&] {
            const QString u = dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), taHomologacao,
                                                 QStringLiteral("NfeStatusServico"), 4.00);
            if (url)
                *url = u;
        });
        if (erro.isEmpty()) {
            // An accepted file must leave exactly one log entry, which tells that the built-in
            // table was replaced and by which file.
            EXPECT_EQ(logs, QStringList{QString::fromUtf8("Tabela de serviços \"NvNFeServicos\" substituída pelo arquivo \"%1\"").arg(arquivo)});
        }
        return erro;
    }

    QTemporaryDir pasta;
    QString arquivo;
};

TEST_F(ArquivoDeServicos, AceitaServidoresConhecidosEDaListaDePermitidos)
{
    QString url;
    EXPECT_EQ(Carregar("[NFe_SP_H]\r\nNfeStatusServico_4.00=https://homologacao.nfe.fazenda.sp.gov.br/x\r\n", &url), QString());
    EXPECT_EQ(url, QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/x"));

    QTemporaryDir instalacao;
    EscreverArquivo(instalacao.filePath(QStringLiteral("nvx.ini")), "[NFe]\nServidoresPermitidos=outro.example 127.0.0.1\n");
    installSettings().load(instalacao.path());
    EXPECT_EQ(Carregar("[NFe_SP_H]\nNfeStatusServico_4.00=https://127.0.0.1:8443/ws\n", &url), QString());
    EXPECT_EQ(url, QStringLiteral("https://127.0.0.1:8443/ws"));
}

TEST_F(ArquivoDeServicos, RecusaEnderecoForaDaRegraNomeandoArquivoEChave)
{
    // Common start of the three refusals, with the file, section and key at fault.
    const QString inicio = QString::fromUtf8("Endereço recusado no arquivo \"%1\", sessão \"NFe_SP_H\", chave ").arg(arquivo);
    // The host is a known one, so only the http scheme can cause this refusal.
    EXPECT_EQ(Carregar("[NFe_SP_H]\nNfeStatusServico_4.00=http://homologacao.nfe.fazenda.sp.gov.br/x\n"),
              inicio + QString::fromUtf8("\"NfeStatusServico_4.00\": o endereço deve usar https"));
    // The lookup asks for NfeStatusServico, but the key refused is NfeAutorizacao: every address
    // is checked before any is used, and one bad key refuses the whole file.
    EXPECT_EQ(Carregar("[NFe_SP_H]\nNfeAutorizacao_4.00=https://127.0.0.1/ws\n"),
              inicio + QString::fromUtf8("\"NfeAutorizacao_4.00\": o servidor \"127.0.0.1\" não consta da tabela embutida nem de NFe/ServidoresPermitidos em nvx.ini"));
    // QR-code pages keep the built-in hosts even when the host is allowed for services.
    installSettings().set(QLatin1String(TabelaServicos::ChaveServidoresPermitidos), QStringLiteral("127.0.0.1"));
    // The same host is now allowed for services, and the message for a page accordingly leaves out
    // the mention of the allowed list.
    EXPECT_EQ(Carregar("[NFe_SP_H]\nURL-QRCode=https://127.0.0.1/qr\n"),
              inicio + QString::fromUtf8("\"URL-QRCode\": o servidor \"127.0.0.1\" não consta da tabela embutida"));
}

TEST(SchemasDoComponente, LocalizaSemCaixaEPelaVersao)
{
    QTemporaryDir pasta;
    TNvDFe dfe;
    dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    // The folder exists but is still empty, which is an error; a schema missing among others, as
    // in the cases below, is not.
    EXPECT_EQ(MensagemDeErro([&] { double v = 4; dfe.LocalizarArquivoSchema(QStringLiteral("nfe"), v); }),
              QString::fromUtf8("Nenhum arquivo de Schema encontrado na pasta: \r\n") + pasta.path() + u'/');
    for (const char* nome : {"nfe_v4.00.xsd", "ev_v2.00.xsd", "ev_v3.10.xsd", "leiaute.txt"})
        EscreverArquivo(pasta.filePath(QLatin1String(nome)), "<x/>");
    TNvDFe outro;   // a fresh list, read from the folder that now has files
    outro.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    struct Caso {
        const char* schema;
        double pedida;
        const char* arquivo;
        double versao;
    };
    // For "ev" there are 2.00 and 3.10: asking 3.00 gives 2.00, asking 9.00 gives 3.10, and asking
    // 1.00 finds nothing and sets the version to 0. The path returned keeps the case of the name
    // on disk, whatever the case asked.
    const Caso casos[] = {
        {"Nfe", 4.00, "nfe_v4.00.xsd", 4.00},
        {"ev", 3.00, "ev_v2.00.xsd", 2.00},
        {"EV", 9.00, "ev_v3.10.xsd", 3.10},
        {"ev", 0, "", 0},
        {"ev", 1.00, "", 0},
    };
    for (const Caso& c : casos) {
        double v = c.pedida;
        const QString achado = outro.LocalizarArquivoSchema(QLatin1String(c.schema), v);
        // An empty expected name stands for no file found, which the search reports as an empty
        // path.
        EXPECT_EQ(achado, *c.arquivo ? pasta.path() + u'/' + QLatin1String(c.arquivo) : QString()) << c.schema << ' ' << c.pedida;
        EXPECT_DOUBLE_EQ(v, c.versao) << c.schema << ' ' << c.pedida;
    }
}

TEST(GravarXML, ArquivoInteiroComDeclaracaoNaPastaDeDocumentos)
{
    QTemporaryDir pasta;
    TNvDFe dfe;
    // Docs does not exist yet; Gravar has to create it.
    dfe.Configuracoes().Arquivos().SetPathSalvar(pasta.filePath(QStringLiteral("Docs")));
    ASSERT_TRUE(dfe.Gravar(QStringLiteral("a-nfe.xml"), QString::fromUtf8("<a>ação<-><-></a>"), QString(), false));
    QFile f(pasta.filePath(QStringLiteral("Docs/a-nfe.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes show three things done on saving: the XML declaration is put in front when
    // missing, the "<->" marks are dropped, and the text is written as UTF-8, with ç as C3 A7 and
    // ã as C3 A3.
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>a\xC3\xA7\xC3\xA3o</a>"));
    f.close();

    // A folder given in the call is used instead of Docs, and both of its missing levels are
    // created.
    ASSERT_TRUE(dfe.Gravar(QStringLiteral("b.xml"), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><b/>"),
                           pasta.filePath(QStringLiteral("outra/sub"))));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("outra/sub/b.xml"))));
    // The document must be the only file there, so saving may leave no temporary file behind.
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("outra/sub"))).entryList(QDir::Files), QStringList{QStringLiteral("b.xml")});

    EXPECT_EQ(MensagemDeErro([&] { dfe.Gravar(QString(), QStringLiteral("<a/>")); }),
              QString::fromUtf8("Erro ao salvar.\r\nNome de arquivo não informado"));
    // An ordinary file stands where the folder would have to be, so the save cannot succeed. Only
    // the start of the message is compared, leaving the detail after it free.
    EscreverArquivo(pasta.filePath(QStringLiteral("arquivo")), "x");
    EXPECT_TRUE(MensagemDeErro([&] { dfe.Gravar(pasta.filePath(QStringLiteral("arquivo/c.xml")), QStringLiteral("<a/>")); })
                    .startsWith(QString::fromUtf8("Erro ao salvar.\r\n")));
}

} // namespace
