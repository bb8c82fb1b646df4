// Tests of the component's document collection: the defaults of a new document,
// file names and folders, loading texts and files of every encoding, schema
// failures, an NFC-e signed with its QR code, the load-then-generate road, the
// business rules of several documents and printing through the printer base.
#include "certificadosdeteste.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/leitorerros.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "mensagemerro.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace nvx;
using namespace nvx::nfe;
namespace {

const QString Dados = QStringLiteral(NVX_NFE_TEST_DATA "/nfer/");
const QString CRLF = QStringLiteral("\r\n");

QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records what it was asked to print, in order.
class ImpressoraFalsa : public TNvDFeDANFeReport {
public:
    void ImprimirDANFE(const TNFe* NFe) override { registrar(NFe, QStringLiteral("danfe ")); }
    void ImprimirDANFEPDF(const TNFe* NFe) override { registrar(NFe, QStringLiteral("pdf ")); }
    QStringList impressos;

private:
    void registrar(const TNFe* NFe, const QString& tipo)
    {
        if (NFe) {
            impressos << tipo + QString::number(NFe->Ide.nNF);
            return;
        }
        TNotasFiscais& notas = NvNFe()->NotasFiscais();
        for (int i = 0; i < notas.Count(); ++i)
            impressos << tipo + QString::number(notas[i].NFe().Ide.nNF);
    }
};

class Colecao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certs = std::make_unique<CertificadosDeTeste>();
        empresa = certs->empresa();
    }
    static void TearDownTestSuite() { certs.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        Configurar(nfe);
    }

    void Configurar(TNvNFe& c, TdfModeloDF modelo = moNFe)
    {
        TConfiguracoesNFe& conf = c.Configuracoes();
        conf.Geral().SetModeloDF(modelo);
        conf.Geral().SetIdCSC(QStringLiteral("1"));
        conf.Geral().SetCSC(QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"));
        conf.Geral().SetFormatoAlerta(QString::fromLatin1(teste::FormatoAlertaNotas));
        conf.Geral().RetirarAcentos = false;
        conf.Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
        conf.Arquivos().SetPathSalvar(pasta.path());
        conf.Arquivos().PathNFe = pasta.filePath(QStringLiteral("nfe"));
        // The providers the invoicing service selects.
        conf.Geral().SetSSLCryptLib(cryWinCrypt);
        conf.Geral().SetSSLHttpLib(httpWinHttp);
        conf.Geral().SetSSLXmlSignLib(xsMsXml);
        c.SSL().SetArquivoPFX(empresa);
        c.SSL().SetSenha(CertificadosDeTeste::senha);
    }

    // The writer's test NF-e, unsigned, numbered n.
    NotaFiscal& NovaNFe(int n = 1234, TNvNFe* c = nullptr)
    {
        NotaFiscal& nota = (c ? *c : nfe).NotasFiscais().Add();
        teste::PreencherNFe(nota.NFe());
        nota.NFe().signature.Clear();
        nota.NFe().Ide.nNF = n;
        return nota;
    }

    QString Pasta(const QString& nome) const { return pasta.filePath(nome) + u'/'; }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa;
    QTemporaryDir pasta;
    TNvNFe nfe;
};

TEST_F(Colecao, NovoDocumentoTomaOsPadroesDoComponente)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    ImpressoraFalsa impressora;
    impressora.TipoDANFE = tiNFCe;
    c.SetDANFE(&impressora);
    const TNFe& n = c.NotasFiscais().Add().NFe();
    EXPECT_EQ(n.Ide.modelo, 65);
    EXPECT_EQ(n.infNFe.Versao(), 4.0);
    EXPECT_EQ(n.Ide.verProc, QStringLiteral("NvNFe"));
    EXPECT_EQ(n.Ide.tpImp, tiNFCe);
    EXPECT_EQ(n.Ide.tpAmb, taHomologacao);
    EXPECT_EQ(n.Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO"));
    EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);

    TNvDFe outro;
    EXPECT_EQ(MensagemDeErro([&] { TNotasFiscais notas(&outro); }), QStringLiteral("AOwner deve ser do tipo TNvNFe"));
}

TEST_F(Colecao, GravarXMLNomesEPastas)
{
    NotaFiscal& n = NovaNFe();
    ASSERT_TRUE(n.GravarXML());
    const QString chave = n.NumID();
    EXPECT_EQ(n.NomeArq(), Pasta(QStringLiteral("nfe")) + chave + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(Ler(n.NomeArq()), n.XMLOriginal());
    EXPECT_TRUE(n.XMLOriginal().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns="));
    EXPECT_TRUE(n.XMLOriginal().contains("Edi\xc3\xa7\xc3\xa3o de bolso"));

    // A name with a folder ignores the path; a bare name goes into the path, separator added.
    ASSERT_TRUE(n.GravarXML(Pasta(QStringLiteral("sub")) + QStringLiteral("nota.xml"), pasta.filePath(QStringLiteral("ignorada"))));
    EXPECT_EQ(n.NomeArq(), Pasta(QStringLiteral("sub")) + QStringLiteral("nota.xml"));
    EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("ignorada"))).exists());
    ASSERT_TRUE(n.GravarXML(QStringLiteral("nota.xml"), pasta.filePath(QStringLiteral("dir"))));
    EXPECT_EQ(n.NomeArq(), Pasta(QStringLiteral("dir")) + QStringLiteral("nota.xml"));
    EXPECT_TRUE(QFile::exists(n.NomeArq()));

    // Loaded from its file and given a new number: the name follows the key, in the same folder.
    TNvNFe outro;
    Configurar(outro);
    ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(Pasta(QStringLiteral("nfe")) + chave + QStringLiteral("-nfe.xml")));
    NotaFiscal& carregada = outro.NotasFiscais()[0];
    EXPECT_EQ(carregada.NomeArq(), Pasta(QStringLiteral("nfe")) + chave + QStringLiteral("-nfe.xml"));
    carregada.NFe().Ide.nNF = 1235;
    carregada.GerarXML();
    EXPECT_NE(carregada.NumID(), chave);
    EXPECT_EQ(carregada.NomeArq(), Pasta(QStringLiteral("nfe")) + carregada.NumID() + QStringLiteral("-nfe.xml"));

    NotaFiscal& semChave = nfe.NotasFiscais().Add();
    semChave.SetXMLOriginal(QStringLiteral("<a/>"));
    EXPECT_EQ(MensagemDeErro([&] { semChave.GravarXML(); }), QString::fromUtf8("ID Inválido. Impossível Salvar XML"));
}

TEST_F(Colecao, LoadFromStringSeparaOsDocumentos)
{
    const QByteArray a = NovaNFe(1).GerarXML();
    const QByteArray b = NovaNFe(2).GerarXML();
    nfe.NotasFiscais().Clear();

    // Each declaration naming UTF-8 goes with the text it came in.
    TNotasFiscais& notas = nfe.NotasFiscais();
    ASSERT_TRUE(notas.LoadFromString(QString::fromLatin1(a + "\r\n" + b)));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas[0].XMLOriginal(), a);
    EXPECT_EQ(notas[1].XMLOriginal(), b);
    EXPECT_EQ(notas[1].NFe().Ide.nNF, 2);
    EXPECT_EQ(notas[1].NFe().Det[0].Prod.xProd, QString::fromUtf8("Dom Casmurro - Edição de bolso"));

    // An nfeProc is one document with its protocol; a bare NFe before it is another.
    const QByteArray proc = Ler(Dados + QStringLiteral("nfeproc.xml"));
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(QString::fromLatin1(proc)));
    ASSERT_EQ(notas.Count(), 1);
    EXPECT_TRUE(notas[0].Confirmada());
    EXPECT_TRUE(notas[0].XMLOriginal().endsWith("</nfeProc>"));
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(QString::fromLatin1(a + proc)));
    ASSERT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas[0].XMLOriginal(), a);
    EXPECT_EQ(notas[1].cStat(), 100);

    // Nothing new, but documents already held: true; an empty collection: false.
    EXPECT_TRUE(notas.LoadFromString(QStringLiteral("<nada/>")));
    notas.Clear();
    EXPECT_FALSE(notas.LoadFromString(QStringLiteral("<nada/>")));

    // A document cut before its totals raises and leaves none of the call's documents.
    QByteArray cortado = b;
    cortado.remove(cortado.indexOf("<total>"), cortado.indexOf("</total>") + 8 - cortado.indexOf("<total>"));
    EXPECT_EQ(MensagemDeErro([&] { notas.LoadFromString(QString::fromLatin1(a + cortado)); }),
              QString::fromUtf8("XML da NF-e incompleto: grupo total não encontrado"));
    EXPECT_EQ(notas.Count(), 0);
}

// A file cut anywhere is refused naming the file, and the collection keeps
// exactly the documents it had: no document goes in without its protocol.
TEST_F(Colecao, ArquivoCortadoRecusadoSemMudarAColecao)
{
    TNotasFiscais& notas = nfe.NotasFiscais();
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromFile(Dados + QStringLiteral("nfe.xml")));
    const QString caminho = pasta.filePath(QStringLiteral("cortado.xml"));
    for (const char* arquivo : {"nfe.xml", "nfeproc.xml", "nfce-qrcode.xml", "v310-dois-pag.xml", "v200.xml",
                                "duas-nfe.xml", "utf8-bom.xml", "cp1252-sem-declaracao.xml"}) {
        const QByteArray x = Ler(Dados + QLatin1StringView(arquivo)).trimmed();
        const qsizetype pontos[] = {x.size() / 3, x.indexOf("</NFe>"), x.indexOf("<protNFe") + 30,
                                    x.indexOf("</det>") + 3, x.lastIndexOf("</NFe>") + 2, x.size() - 2};
        for (qsizetype p : pontos) {
            if (p <= 10 || p >= x.size())
                continue;
            SCOPED_TRACE(std::string(arquivo) + " cortado em " + std::to_string(p));
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(x.left(p));
            f.close();
            const QString mensagem = MensagemDeErro([&] { notas.LoadFromFile(caminho); });
            EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8("XML da NF-e incompleto: \"") + caminho + u'"'))
                << mensagem.toStdString();
            EXPECT_EQ(notas.Count(), 1);
        }
    }
    // A text without a file name is refused with the same words.
    const QByteArray proc = Ler(Dados + QStringLiteral("nfeproc.xml"));
    EXPECT_TRUE(MensagemDeErro([&] {
                    notas.LoadFromString(QString::fromLatin1(proc.left(proc.indexOf("</protNFe>"))));
                }).startsWith(QString::fromUtf8("XML da NF-e incompleto")));
    EXPECT_EQ(notas.Count(), 1);
}

// A document with a required field left empty is not signed, and says which field.
TEST_F(Colecao, CampoObrigatorioVazioNaoAssina)
{
    NotaFiscal& n = NovaNFe();
    n.NFe().Det[0].Prod.xProd.clear();
    EXPECT_EQ(MensagemDeErro([&] { n.Assinar(); }),
              QString::fromUtf8("NF-e não assinada: campo obrigatório sem valor: Descrição do Produto ou Serviço (xProd)"));
    EXPECT_TRUE(n.NFe().signature.DigestValue.isEmpty());
}

TEST_F(Colecao, LoadFromFileEmCadaCodificacao)
{
    for (const char* arquivo : {"nfe.xml", "cp1252-sem-declaracao.xml", "utf8-bom.xml", "utf16.xml"}) {
        TNotasFiscais& notas = nfe.NotasFiscais();
        notas.Clear();
        const QString caminho = Dados + QLatin1StringView(arquivo);
        ASSERT_TRUE(notas.LoadFromFile(caminho)) << arquivo;
        ASSERT_EQ(notas.Count(), 1) << arquivo;
        EXPECT_TRUE(notas[0].NFe().Emit.xNome.startsWith(QString::fromUtf8("Livraria Ação"))) << arquivo;
        EXPECT_EQ(notas[0].NomeArq(), caminho);
        // Kept as UTF-8 behind one UTF-8 declaration, whatever the file held.
        const QByteArray& xml = notas[0].XMLOriginal();
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe")) << arquivo;
        EXPECT_EQ(xml.count("<?xml"), 1) << arquivo;
        EXPECT_TRUE(xml.contains("Livraria A\xc3\xa7\xc3\xa3o")) << arquivo;
    }
    const QString falta = pasta.filePath(QStringLiteral("falta.xml"));
    try {
        nfe.NotasFiscais().LoadFromFile(falta);
        ADD_FAILURE() << "sem erro";
    } catch (const EArquivoError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(falta));
    }
}

TEST_F(Colecao, ValidarSemNFeEForaDoSchema)
{
    NotaFiscal& vazia = nfe.NotasFiscais().Add();
    vazia.SetXMLOriginal(QStringLiteral("<?xml version=\"1.0\"?><outro/>"));
    EXPECT_THROW(vazia.Validar(), ENvNFeException);
    EXPECT_TRUE(vazia.ErroValidacaoCompleto().endsWith(CRLF + QString::fromUtf8("NFe não encontrada no XML")));

    // No issuer name and no signature: the alert and the schema's message.
    NotaFiscal& n = NovaNFe(77);
    n.NFe().Emit.xNome.clear();
    n.GerarXML();
    ASSERT_FALSE(n.Alertas().isEmpty());
    const QString mensagem = MensagemDeErro([&] { n.Validar(); });
    EXPECT_TRUE(n.ErroValidacao().startsWith(QString::fromUtf8("Falha na validação dos dados da nota: 77") + CRLF + n.Alertas()));
    EXPECT_TRUE(n.ErroValidacao().contains(QStringLiteral("xNome")));
    EXPECT_GT(n.ErroValidacaoCompleto().size(), n.ErroValidacao().size() + 2);
    EXPECT_EQ(mensagem, n.ErroValidacaoCompleto());
    nfe.Configuracoes().Geral().ExibirErroSchema = false;
    EXPECT_EQ(MensagemDeErro([&] { n.Validar(); }), n.ErroValidacao());
}

TEST_F(Colecao, NFCeAssinadaEmHomologacaoComQRCode)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    for (bool identar : {false, true}) {
        c.Configuracoes().Geral().IdentarXML = identar;
        NotaFiscal& n = c.NotasFiscais().Add();
        teste::PreencherNFCe(n.NFe());
        n.NFe().signature.Clear();
        n.NFe().Ide.nNF = identar ? 9 : 8;
        n.Assinar();
        const QByteArray& xml = n.XMLOriginal();
        EXPECT_EQ(xml, n.XMLAssinado());
        const QString chave = n.NumID();
        const QByteArray qrCode = "<infNFeSupl><qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                  + chave.toLatin1() + "|2|2|1|";
        EXPECT_TRUE(xml.contains(qrCode));
        EXPECT_TRUE(xml.contains("<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica</urlChave>"
                                 "</infNFeSupl><Signature"));
        EXPECT_EQ(n.NFe().signature.URI, u'#' + n.NFe().infNFe.ID);
        EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
        EXPECT_EQ(certs->xmlsec1Verificar(xml), QString()) << "identar " << identar;
        // Saved under the document folder; NomeArq is left as it was.
        EXPECT_EQ(Ler(Pasta(QStringLiteral("nfe")) + chave + QStringLiteral("-nfe.xml")), xml);
        EXPECT_TRUE(n.NomeArq().isEmpty());
    }
    EXPECT_TRUE(c.Configuracoes().Geral().IdentarXML); // the setting is given back

    // Without a CSC there is no QR code, and the document stays unsigned.
    c.Configuracoes().Geral().SetCSC(QString());
    NotaFiscal& semCSC = c.NotasFiscais().Add();
    teste::PreencherNFCe(semCSC.NFe());
    semCSC.NFe().signature.Clear();
    EXPECT_EQ(MensagemDeErro([&] { semCSC.Assinar(); }),
              QString::fromUtf8("CSC do contribuinte não informado para o QR-Code da NFC-e"));
    EXPECT_FALSE(semCSC.XMLOriginal().contains("<Signature"));
    EXPECT_TRUE(semCSC.NFe().signature.DigestValue.isEmpty());

    // Another company's document is refused before anything is written.
    NotaFiscal& outra = c.NotasFiscais().Add();
    teste::PreencherNFCe(outra.NFe());
    outra.NFe().Emit.CNPJCPF = QStringLiteral("11444777000161");
    EXPECT_EQ(MensagemDeErro([&] { outra.Assinar(); }),
              QString::fromUtf8("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    EXPECT_TRUE(outra.XMLOriginal().isEmpty());
}

TEST_F(Colecao, CarregarDoArquivoGeraOsMesmosBytes)
{
    // Escaped characters, and text that looks like an escape, come back as they were.
    NotaFiscal& n = NovaNFe();
    n.NFe().Det[0].Prod.xProd = QStringLiteral("Caixa <10 un> & \"A&lt;B\"");
    ASSERT_TRUE(n.GravarXML());
    TNvNFe outro;
    Configurar(outro);
    ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(n.NomeArq()));
    NotaFiscal& carregada = outro.NotasFiscais()[0];
    EXPECT_EQ(carregada.NFe().Det[0].Prod.xProd, n.NFe().Det[0].Prod.xProd);
    EXPECT_EQ(carregada.GerarXML(), n.XMLOriginal());

    // Signed, loaded back and signed again: the same signed text.
    n.Assinar();
    TNvNFe terceiro;
    Configurar(terceiro);
    terceiro.Configuracoes().Arquivos().Salvar = false;
    ASSERT_TRUE(terceiro.NotasFiscais().LoadFromString(QString::fromLatin1(n.XMLAssinado())));
    EXPECT_EQ(terceiro.NotasFiscais()[0].XMLAssinado(), n.XMLAssinado());
    terceiro.NotasFiscais()[0].Assinar();
    // The same signature; a fresh signature's KeyInfo may hold line breaks, which it does not cover.
    EXPECT_EQ(QByteArray(terceiro.NotasFiscais()[0].XMLAssinado()).replace('\n', ""),
              QByteArray(n.XMLAssinado()).replace('\n', ""));
}

TEST_F(Colecao, RegrasDeNegocioDeDuasNotas)
{
    // Both issued in production to a component in homologation.
    NovaNFe(1).GerarXML();
    NovaNFe(2).GerarXML();
    QString erros;
    EXPECT_FALSE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
    const QString e1 = nfe.NotasFiscais()[0].ErroRegrasdeNegocios();
    const QString e2 = nfe.NotasFiscais()[1].ErroRegrasdeNegocios();
    EXPECT_TRUE(e1.startsWith(QString::fromUtf8("Erro(s) nas Regras de negócios da nota: 1"))) << e1.toStdString();
    EXPECT_TRUE(e2.startsWith(QString::fromUtf8("Erro(s) nas Regras de negócios da nota: 2")));
    EXPECT_EQ(erros, e1 + CRLF + e2 + CRLF);
}

TEST_F(Colecao, ImpressaoPelaImpressoraAssociada)
{
    NotaFiscal& n = NovaNFe(1);
    NovaNFe(2);
    EXPECT_EQ(MensagemDeErro([&] { n.Imprimir(); }), QString::fromUtf8("Componente DANFe não associado."));
    EXPECT_EQ(MensagemDeErro([&] { nfe.NotasFiscais().ImprimirPDF(); }), QString::fromUtf8("Componente DANFE não associado."));

    ImpressoraFalsa impressora;
    nfe.SetDANFE(&impressora);
    nfe.NotasFiscais().Imprimir();
    n.ImprimirPDF();
    EXPECT_EQ(impressora.impressos, QStringList({"danfe 1", "danfe 2", "pdf 1"}));
    nfe.SetDANFE(nullptr);
    TNvNFe nfce;
    nfce.Configuracoes().Geral().SetModeloDF(moNFCe);
    EXPECT_EQ(MensagemDeErro([&] { nfce.NotasFiscais().Add().ImprimirPDF(); }),
              QString::fromUtf8("Componente DANFCe não associado."));
}

} // namespace
