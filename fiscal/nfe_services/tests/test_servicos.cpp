// Tests of the tax authority's services against a local stand-in that checks
// every request (content type, envelope, schema, signatures) and answers from
// a script per test: status, authorisation of NFC-e and NF-e, the result
// query and its waits, consult, voiding, events, the batch limits, and the
// transport faults, each leaving the documents and their files as they were.
#include "certificadosdeteste.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tabelaservicos.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnfeconsulta.h"
#include "fiscal/nfe_services/tnfeenvevento.h"
#include "fiscal/nfe_services/tnfeinutilizacao.h"
#include "fiscal/nfe_services/tnferecepcao.h"
#include "fiscal/nfe_services/tnferetrecepcao.h"
#include "fiscal/nfe_services/tnfestatusservico.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "mensagemerro.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/servidorlocal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace nvx;
using namespace nvx::nfe;
using nvx::testing::ServidorLocal;

namespace {

const QString CRLFServicos = QStringLiteral("\r\n");
// Configurar puts this code into every component it sets up, and TracosSemSegredos later searches
// the files written on disk for the same text, so both must keep using this one constant.
const QString CSCServicos = QStringLiteral("SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES");

// A file that is missing or can't be opened reads as empty, not as an error. TearDown relies on
// that for falhas.txt, which may not exist, but an EXPECT_FALSE on the content also passes when
// the file was never written, so pair such a check with one that proves the file is there.
QByteArray LerArquivoServicos(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a function returning void, and when it fails it leaves only this helper: the
// calling test goes on. Opening for writing replaces earlier content but creates no folders, so
// the folder must exist first.
void Escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

// A SOAP 1.2 reply whose result element `resultado` holds `conteudo`.
QByteArray Soap(const QString& conteudo, const QString& resultado = QStringLiteral("nfeResultMsg"))
{
    // The content goes in unescaped, so callers write their own entities and can pass broken XML
    // on purpose. The namespace ends in X for every service, so the replies are accepted only
    // because the client does not insist on the namespace of the service it called.
    return (u"<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" + resultado
            + u" xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/X\">" + conteudo + u"</" + resultado
            + u"></soap:Body></soap:Envelope>")
        .toUtf8();
}

QString ProtNFe(const QString& chave, int cStat, const QString& motivo, const QString& digVal, const QString& nProt)
{
    // An empty nProt leaves its whole element out, as in the rejections, while an empty digVal
    // still writes an empty element. The reason must arrive already escaped. The five values are
    // replaced in one call, so a percent sign inside one is not taken for another marker; their
    // order follows the markers, not the parameters.
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2026-03-05T14:08:00-03:00</dhRecbto>%2<digVal>%3</digVal>"
                          "<cStat>%4</cStat><xMotivo>%5</xMotivo></infProt></protNFe>")
        .arg(chave, nProt.isEmpty() ? QString() : u"<nProt>" + nProt + u"</nProt>", digVal, QString::number(cStat),
             motivo);
}

class Servicos : public ::testing::Test {
protected:
    // The certificates are made once for the suite, after the application object exists, and
    // empresa keeps the company's certificate for Configurar to hand to each component.
    static void SetUpTestSuite()
    {
        nvx::testing::ensureApplication();
        certs = std::make_unique<CertificadosDeTeste>();
        empresa = certs->empresa();
    }
    // Releasing the certificates here ends their life with the suite; the static pointer would
    // otherwise hold them until the program's own statics are destroyed.
    static void TearDownTestSuite() { certs.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        QDir().mkpath(Servidor());
        ASSERT_TRUE(servidor.inicia({QStringLiteral("sefaz"), ServidorLocal::certificados(), certs->caPem(),
                                     QStringLiteral(NVX_NFE_SCHEMAS), Servidor()}))
            << servidor.erros().toStdString();
        // The settings object is reached through a global function and outlives each test, so it
        // is emptied before the values below are set; a value left by an earlier test would
        // otherwise apply here too.
        installSettings().clear();
        installSettings().set(QStringLiteral("Rede/TempoConexao"), 3);
        installSettings().set(QStringLiteral("NFe/ArquivoCA"), QString(ServidorLocal::certificados() + "/ca.pem"));
        installSettings().set(QLatin1String(TabelaServicos::ChaveServidoresPermitidos), QStringLiteral("127.0.0.1"));
        EscreverTabela();
        // The services read 14:10:00 on 5 March 2026 instead of the real time. The trace names
        // starting with 20260305141000 and the minute differences in the SVRS clock test are both
        // worked out from this value.
        SubstituirRelogioServicos([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 10, 0)); });
        Configurar(nfe, moNFe);
    }
    void TearDown() override
    {
        // Replaced clock and settings are global, so they are put back here. GoogleTest calls
        // TearDown after a failed assertion too, which keeps one failing test from changing the
        // next.
        SubstituirRelogioServicos({});
        installSettings().clear();
        // No request ever failed the stand-in's checks.
        EXPECT_EQ(QString::fromUtf8(LerArquivoServicos(Servidor() + "falhas.txt")), QString());
    }

    QString Servidor() const { return pasta.path() + QStringLiteral("/servidor/"); }
    QString Salvos() const { return pasta.path() + QStringLiteral("/salvos/"); }
    QString Url(const QString& caminho) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(servidor.porta()).arg(caminho);
    }

    // The built-in table with every service of the SP sections pointed at the
    // stand-in; the NF-e status goes through a path naming the SVRS servers.
    void EscreverTabela()
    {
        // Works on a copy of the built-in lines, so keys and sections keep the names the component
        // looks up and only the values change.
        QStringList linhas = TabelaServicos::Embutida(QStringLiteral("NvNFeServicos"));
        QString secao;
        for (QString& l : linhas) {
            if (l.startsWith(u'['))
                secao = l.trimmed();
            const qsizetype igual = l.indexOf(u'=');
            // Lines of other sections, lines without an equals sign (section headers and blanks
            // among them) and keys starting with URL- keep their built-in text. What is left are
            // the service addresses of the two SP sections ending in _H.
            if ((secao != u"[NFe_SP_H]" && secao != u"[NFCe_SP_H]") || igual < 0 || l.startsWith(QLatin1String("URL-")))
                continue;
            const QString chave = l.left(igual);
            const bool svrs = secao == u"[NFe_SP_H]" && chave.startsWith(QLatin1String("NfeStatusServico"));
            l = chave + u'='
                + Url((svrs ? QStringLiteral("/nfe-homologacao.svrs.rs.gov.br/") : QStringLiteral("/ws/")) + chave);
        }
        tabela = pasta.path() + QStringLiteral("/NvNFeServicos.ini");
        Escrever(tabela, linhas.join(u'\n').toUtf8());
    }

    // Used for the fixture's component and for those that tests create themselves, mostly to work
    // with NFC-e. It reads tabela, so it can't run before EscreverTabela.
    void Configurar(TNvNFe& c, TdfModeloDF modelo)
    {
        TConfiguracoesNFe& conf = c.Configuracoes();
        conf.Geral().SetModeloDF(modelo);
        conf.Geral().SetIdCSC(QStringLiteral("1"));
        conf.Geral().SetCSC(CSCServicos);
        conf.Geral().SetFormatoAlerta(QString::fromLatin1(teste::FormatoAlertaNotas));
        conf.Geral().SetSSLCryptLib(cryWinCrypt);
        conf.Geral().SetSSLHttpLib(httpWinHttp);
        conf.Geral().SetSSLXmlSignLib(xsMsXml);
        conf.Arquivos().SetPathSchemas(QStringLiteral(NVX_NFE_SCHEMAS));
        conf.Arquivos().SetPathSalvar(Salvos());
        conf.Arquivos().SetIniServicos(tabela);
        conf.Arquivos().PathNFe = pasta.filePath(QStringLiteral("nfe"));
        conf.Arquivos().PathInu = pasta.filePath(QStringLiteral("inu"));
        conf.Arquivos().PathEvento = pasta.filePath(QStringLiteral("eventos"));
        conf.WebServices().Salvar = true;
        // Times are in milliseconds. The 5000 set below is the wait before the first result query
        // and the 3000 interval the wait before each repeat, which is where the 5000, 3000, 3000
        // expected by the receipt test comes from.
        conf.WebServices().SetTimeOut(3000);
        conf.WebServices().SetIntervaloTentativas(3000);
        conf.WebServices().AguardarConsultaRet = 5000;
        c.SSL().SetArquivoPFX(empresa);
        c.SSL().SetSenha(CertificadosDeTeste::senha);
        // The hook stands in for the real wait: it notes the length asked for and returns at once,
        // so the receipt tests take no real seconds. It captures the fixture, and every component
        // configured here writes to the same list.
        c.WebServices().Aguardar = [this](int ms) { esperas << ms; };
    }

    // A signed document numbered n, saved to its file; its key and digest are known from here on.
    NotaFiscal& NovaNota(int n, TdfModeloDF modelo = moNFe, TNvNFe* c = nullptr)
    {
        // Without a component given, the document joins the fixture's own. The returned reference
        // points into that component's list; the receipt test still uses its first document after
        // adding a second, so adding must not move the ones already there.
        TNvNFe& comp = c ? *c : nfe;
        NotaFiscal& nota = comp.NotasFiscais().Add();
        if (modelo == moNFCe)
            teste::PreencherNFCe(nota.NFe());
        else
            teste::PreencherNFe(nota.NFe());
        // The sample data is cleared of any signature before the number and environment change,
        // since a signature made over other content would not match. Signing comes after the last
        // change and saving after signing, so the file holds the signed document that later checks
        // compare against.
        nota.NFe().signature.Clear();
        nota.NFe().Ide.nNF = n;
        nota.NFe().Ide.tpAmb = taHomologacao;
        nota.Assinar();
        nota.GravarXML();
        return nota;
    }

    // The stand-in's answer to its n-th request.
    void Responder(int n, const QByteArray& corpo, int status = 200, const char* demora = "")
    {
        Escrever(Servidor() + u"resposta-" + QString::number(n),
                 QByteArray::number(status) + ' ' + demora + '\n' + corpo);
    }
    int Pedidos() const { return int(QDir(Servidor()).entryList({QStringLiteral("pedido-*")}).size()); }
    QByteArray Pedido(int n) const { return LerArquivoServicos(Servidor() + u"pedido-" + QString::number(n) + u".xml"); }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa;
    QTemporaryDir pasta;
    ServidorLocal servidor;
    QString tabela;
    QList<int> esperas;
    TNvNFe nfe;
};

// ---------------------------------------------------------------- status

QByteArray RespostaStatus(int cStat, int tMed, const QString& dhRecbto = QStringLiteral("2026-03-05T14:10:00-03:00"))
{
    // The status code fills two places, the code itself and the reason "Motivo 107", so a test can
    // tell that both were read from the same reply.
    return Soap(
        QStringLiteral("<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>Motivo %1</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>%2</dhRecbto><tMed>%3</tMed></retConsStatServ>")
            .arg(cStat)
            .arg(dhRecbto)
            .arg(tMed),
        QStringLiteral("nfeResultMsg"));
}

TEST_F(Servicos, StatusDoServico)
{
    struct Caso {
        int cStat;
        bool resultado;
    };
    // With this option on, the reply's tMed replaces the configured wait before the result query:
    // 3 seconds become 3000 ms, in place of the 5000 that Configurar set.
    nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    int n = 0;
    // Only 107 makes Executar return true. 108 and 109 are well-formed answers, so they return
    // false without throwing, and the code and reason stay readable on the service object.
    for (const Caso c : {Caso{107, true}, Caso{108, false}, Caso{109, false}}) {
        Responder(++n, RespostaStatus(c.cStat, 3));
        TNFeStatusServico& s = nfe.WebServices().StatusServico();
        EXPECT_EQ(s.Executar(), c.resultado) << c.cStat;
        EXPECT_EQ(s.cStat, c.cStat);
        EXPECT_EQ(s.xMotivo, QStringLiteral("Motivo %1").arg(c.cStat));
        EXPECT_EQ(nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
        EXPECT_EQ(nfe.Status(), stIdle);
    }
    // A result element with a namespace prefix is found by its local name.
    QByteArray prefixada = RespostaStatus(107, 2);
    // The opening pattern ends in a space so that it matches only the start tag. The prefix is
    // declared on the element itself, which keeps the reply well-formed and moves the result
    // element into a namespace the client has never been told about.
    prefixada.replace("<nfeResultMsg ", "<ns2:nfeResultMsg xmlns:ns2=\"urn:x\" ").replace("</nfeResultMsg>", "</ns2:nfeResultMsg>");
    Responder(++n, prefixada);
    EXPECT_TRUE(nfe.WebServices().StatusServico().Executar());
    // StatusServico returns the same object on each call, so the values of the last Executar can
    // still be read through a new call.
    EXPECT_EQ(nfe.WebServices().StatusServico().TMed, 2);
    // The request and reply traces carry the clock's prefix.
    for (const char* nome : {"20260305141000-ped-sta.xml", "20260305141000-ped-sta-soap.xml", "20260305141000-sta.xml",
                             "20260305141000-sta-soap.xml"})
        EXPECT_TRUE(QFile::exists(Salvos() + QLatin1String(nome))) << nome;
    // One contiguous string is compared, so the order of elements, the attributes and the absence
    // of white space between the tags are all fixed by this check, along with the absence of a
    // SOAP header.
    const QByteArray pedido = Pedido(1);
    EXPECT_TRUE(
        pedido.contains("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                        "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body>"))
        << pedido.toStdString();
    EXPECT_FALSE(pedido.contains("Header"));
}

TEST_F(Servicos, ResumoNaCaixaDeMensagemECertificadoVencido)
{
    // While this object lives, message boxes are recorded instead of shown, so it has to be
    // created before the call that opens one.
    nvx::testing::ScopedUi ui;
    nfe.Configuracoes().WebServices().Visualizar = true;
    Responder(1, RespostaStatus(107, 1));
    nfe.WebServices().StatusServico().Executar();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith(QString::fromUtf8("Versão Layout: 4.00 \r\nAmbiente: 2\r\n")))
        << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Status Código: 107\r\n")));

    // An expired certificate stops the call before anything is sent.
    SubstituirRelogioServicos({});
    nfe.Configuracoes().WebServices().Visualizar = false;
    // The last argument, -1, gives a validity that has already ended by the machine's own clock,
    // which is why the fixed clock was dropped just before: seen from 5 March 2026, a certificate
    // that ran out yesterday could still look valid.
    nfe.SSL().SetArquivoPFX(certs->pfx(
        QStringLiteral("vencido"), QStringLiteral("/CN=LIVRARIA TESTE LTDA:11222333000181"), QStringLiteral("0C"), -1));
    nfe.SSL().SetSenha(CertificadosDeTeste::senha);
    const QString erro = MensagemDeErro([&] { nfe.WebServices().StatusServico().Executar(); });
    EXPECT_TRUE(erro.contains(QString::fromUtf8("Data de Validade do Certificado já expirou: "))) << erro.toStdString();
    EXPECT_EQ(Pedidos(), 1);
}

// The test depends on the status path that EscreverTabela writes for the NF-e, which carries the
// SVRS host name. The three cases put the lower bound of the correction above 50 and at or below
// 55 minutes, and its upper bound below three hours; the corrected time loses exactly one hour,
// 15:05 to 14:05.
TEST_F(Servicos, HorarioDoSVRSCorrigidoSoComUmaHoraDeVeraoErrado)
{
    struct Caso {
        const char* dhRecbto;
        QTime esperado;
    };
    // The local clock reads 14:10.
    const Caso casos[] = {
        {"2026-03-05T15:05:00-03:00", QTime(14, 5)}, // 55 minutes ahead: one hour of wrong daylight saving
        {"2026-03-05T15:00:00-03:00", QTime(15, 0)}, // 50 minutes: kept
        {"2026-03-05T17:10:00-03:00", QTime(17, 10)}, // three hours: the local clock is the wrong one
    };
    int n = 0;
    for (const Caso& c : casos) {
        Responder(++n, RespostaStatus(107, 1, QLatin1String(c.dhRecbto)));
        TNFeStatusServico& s = nfe.WebServices().StatusServico();
        s.Executar();
        EXPECT_EQ(s.dhRecbto.toDateTime().time(), c.esperado) << c.dhRecbto;
    }
}

// ------------------------------------------------------- authorisation

QByteArray RespostaSincrona(int cStatLote, const QString& protocolo, const QString& recibo = QString())
{
    // An empty receipt leaves out the whole infRec block and an empty protocol adds nothing, so
    // the same builder serves an immediate result (104 with a protocol), an acceptance for later
    // (103 with a receipt) and a 104 that carries neither.
    return Soap(
        QStringLiteral("<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_NFCE_PL009_V400</verAplic><cStat>%1</cStat><xMotivo>Lote %1</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>2026-03-05T14:08:00-03:00</dhRecbto>%2%3</retEnviNFe>")
            .arg(cStatLote)
            .arg(recibo.isEmpty() ? QString() : u"<infRec><nRec>" + recibo + u"</nRec><tMed>1</tMed></infRec>",
                 protocolo));
}

QByteArray RespostaRecibo(const QString& recibo)
{
    return Soap(QStringLiteral(
                    "<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                    "<verAplic>SP</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>2026-03-05T14:08:00-03:00</dhRecbto><infRec><nRec>%1</nRec><tMed>1</tMed></infRec>"
                    "</retEnviNFe>")
                    .arg(recibo));
}

QByteArray RespostaConsRecibo(int cStat, const QString& protocolos = QString())
{
    // The receipt number in this reply is fixed. The digest test queries receipt 351000000000002
    // and still gets 351000000000001 here, so its outcome does not depend on the two being equal.
    return Soap(
        QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP</verAplic><nRec>351000000000001</nRec><cStat>%1</cStat><xMotivo>Lote %1</xMotivo>"
                       "<cUF>35</cUF><dhRecbto>2026-03-05T14:08:00-03:00</dhRecbto>%2</retConsReciNFe>")
            .arg(cStat)
            .arg(protocolos));
}

TEST_F(Servicos, NFCeAutorizadaDeImediatoGuardadaComoNFeProc)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    NotaFiscal& nota = NovaNota(77, moNFCe, &c);
    const QString chave = nota.NumID();
    const QString digest = nota.NFe().signature.DigestValue;
    // An ampersand in the reason stays escaped in the stored envelope.
    Responder(1,
              RespostaSincrona(104,
                               ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e &amp; ok"), digest,
                                       QStringLiteral("135260000000001"))));
    // The second argument asks for the synchronous mode and arrives as indSinc 1. The lot number
    // appears as idLote in the request and as the prefix of the four trace files checked at the
    // end.
    EXPECT_TRUE(c.Enviar(QStringLiteral("12"), true));
    EXPECT_EQ(Pedidos(), 1);
    EXPECT_TRUE(Pedido(1).contains("<idLote>12</idLote><indSinc>1</indSinc><NFe xmlns"));
    EXPECT_EQ(c.WebServices().Enviar().Protocolo, QStringLiteral("135260000000001"));
    EXPECT_EQ(nota.cStat(), 100);
    EXPECT_EQ(nota.NFe().procNFe.digVal, digest);
    EXPECT_EQ(nota.Msg(), QStringLiteral("Autorizado o uso da NF-e & ok"));
    const QByteArray arquivo = LerArquivoServicos(nota.NomeArq());
    // The signed document is placed inside nfeProc next to the protocol. An empty answer from
    // xmlsec1 means the signature still verifies, so the wrapping changed no byte that counts for
    // the digest.
    EXPECT_TRUE(arquivo.contains("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns"));
    EXPECT_TRUE(arquivo.contains("NF-e &amp; ok</xMotivo></infProt></protNFe></nfeProc>")) << arquivo.toStdString();
    EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString());
    for (const char* nome : {"12-env-lot.xml", "12-env-lot-soap.xml", "12-pro-lot.xml", "12-pro-lot-soap.xml"})
        EXPECT_TRUE(QFile::exists(Salvos() + QLatin1String(nome))) << nome;
}

TEST_F(Servicos, NFCeRejeitadaOuAceitaParaDepois)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    NotaFiscal& nota = NovaNota(78, moNFCe, &c);
    const QString chave = nota.NumID();
    // The file is kept as it was before sending, so that a refusal can be shown to leave it byte
    // for byte the same.
    const QByteArray antes = LerArquivoServicos(nota.NomeArq());
    Responder(1,
              RespostaSincrona(
                  104, ProtNFe(chave, 539, QStringLiteral("Rejeição: Duplicidade de NF-e"), QString(), QString())));
    // The lot itself was processed (104), yet the single document's rejection is thrown with its
    // own reason as the message. The two-document test sees the other behaviour: there a rejection
    // is reported in Msg and Enviar returns true.
    EXPECT_EQ(MensagemDeErro([&] { c.Enviar(QStringLiteral("13"), true); }),
              QString::fromUtf8("Rejeição: Duplicidade de NF-e"));
    // After a synchronous rejection the document keeps status 0 and no protocol, so the same one
    // can be sent again below as lot 14.
    EXPECT_EQ(nota.cStat(), 0);
    EXPECT_TRUE(nota.NFe().procNFe.nProt.isEmpty());
    EXPECT_EQ(LerArquivoServicos(nota.NomeArq()), antes);

    // Accepted for later (103 with a receipt): the result query brings the protocol.
    Responder(2, RespostaSincrona(103, QString(), QStringLiteral("351000000000001")));
    Responder(3,
              RespostaConsRecibo(104,
                                 ProtNFe(chave, 100, QStringLiteral("Autorizado"), nota.NFe().signature.DigestValue,
                                         QStringLiteral("135260000000002"))));
    EXPECT_TRUE(c.Enviar(QStringLiteral("14"), true));
    // One request for the rejected lot, one for the accepted lot and one for the result query. The
    // query is made inside the same Enviar call although the synchronous mode was asked for.
    EXPECT_EQ(Pedidos(), 3);
    EXPECT_TRUE(
        Pedido(3).contains("<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                           "<nRec>351000000000001</nRec></consReciNFe>"));
    EXPECT_EQ(nota.cStat(), 100);
    EXPECT_TRUE(LerArquivoServicos(nota.NomeArq()).contains("<nProt>135260000000002</nProt>"));
}

TEST_F(Servicos, NFeComConsultaDoRecibo)
{
    NotaFiscal& a = NovaNota(101);
    NotaFiscal& b = NovaNota(102);
    const QString recibo = QStringLiteral("351000000000001");
    Responder(1, RespostaRecibo(recibo));
    // 105 means the lot is still being processed. Three queries are needed here, with 5000 before
    // the first and 3000 after each 105, which gives the list of waits checked below.
    Responder(2, RespostaConsRecibo(105));
    Responder(3, RespostaConsRecibo(105));
    Responder(4,
              RespostaConsRecibo(
                  104,
                  ProtNFe(a.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"), a.NFe().signature.DigestValue,
                          QStringLiteral("135260000000010"))
                      + ProtNFe(b.NumID(), 204, QStringLiteral("Rejeição: Duplicidade"), QString(), QString())));
    // True although the second document is rejected: success means the lot was processed, and the
    // caller has to look at each document's cStat or at Msg.
    EXPECT_TRUE(nfe.Enviar(QStringLiteral("20")));
    EXPECT_EQ(Pedidos(), 4);
    EXPECT_EQ(esperas, (QList<int>{5000, 3000, 3000}));
    EXPECT_EQ(a.cStat(), 100);
    EXPECT_TRUE(LerArquivoServicos(a.NomeArq()).contains("<nProt>135260000000010</nProt>"));
    // Here the rejected document does take the code 204, but its file gets no protocol. Msg lists
    // it by document number, code and reason, one per line, and leaves out the authorised one.
    EXPECT_EQ(b.cStat(), 204);
    EXPECT_FALSE(LerArquivoServicos(b.NomeArq()).contains("protNFe"));
    EXPECT_EQ(nfe.WebServices().Retorno().Msg,
              QString::fromUtf8("Nota(s) não confirmadas:\r\n102->204-Rejeição: Duplicidade\r\n"));
    for (const char* nome :
         {"20-env-lot.xml", "20-rec.xml", "351000000000001-ped-rec.xml", "351000000000001-pro-rec.xml"})
        EXPECT_TRUE(QFile::exists(Salvos() + QLatin1String(nome))) << nome;
}

TEST_F(Servicos, ComponenteFechadoDuranteAEsperaDaConsulta)
{
    // Held by a pointer so that the wait hook can destroy the component while Enviar is still
    // running inside it.
    auto c = std::make_unique<TNvNFe>();
    Configurar(*c, moNFe);
    NovaNota(105, moNFe, c.get());
    Responder(1, RespostaRecibo(QStringLiteral("351000000000001")));
    // The window holding the component is closed while the first wait runs the event loop.
    c->WebServices().Aguardar = [&c](int) { c.reset(); };
    // The call goes through a plain pointer because c is null by the time the exception arrives.
    // From then on componente points to a destroyed object and must not be used.
    TNvNFe* componente = c.get();
    EXPECT_THROW(componente->Enviar(QStringLiteral("23")), EComponenteEncerrado);
    EXPECT_EQ(c, nullptr);
    // Only the lot was sent: after the wait the code noticed that its component was gone and did
    // not go on to query the receipt.
    EXPECT_EQ(Pedidos(), 1);
}

TEST_F(Servicos, ConsultaDoReciboEsgotadaEDigestQueNaoConfere)
{
    NotaFiscal& a = NovaNota(103);
    // Two attempts are repeats after the first query. With 105 every time that makes three
    // queries, and with the sending itself four requests, so exactly answers 2 to 4 are prepared.
    nfe.Configuracoes().WebServices().SetTentativas(2);
    Responder(1, RespostaRecibo(QStringLiteral("351000000000001")));
    for (int n = 2; n <= 4; ++n)
        Responder(n, RespostaConsRecibo(105));
    // When the attempts run out, the reason of the last reply becomes the error and the document
    // keeps status 0, neither authorised nor rejected.
    EXPECT_EQ(MensagemDeErro([&] { nfe.Enviar(QStringLiteral("21")); }), QStringLiteral("Lote 105"));
    EXPECT_EQ(Pedidos(), 4);
    EXPECT_EQ(a.cStat(), 0);

    Responder(5, RespostaRecibo(QStringLiteral("351000000000002")));
    Responder(6,
              RespostaConsRecibo(104,
                                 ProtNFe(a.NumID(), 100, QStringLiteral("Autorizado"), QStringLiteral("outro="),
                                         QStringLiteral("135260000000011"))));
    // The authority reports 100, but for a digest other than that of the document held here. The
    // protocol is refused and the file is not wrapped, because otherwise it would pair this
    // document with an authorisation given to different content.
    EXPECT_EQ(MensagemDeErro([&] { nfe.Enviar(QStringLiteral("22")); }),
              u"DigestValue do documento " + a.NumID() + QString::fromUtf8(" não confere."));
    EXPECT_FALSE(LerArquivoServicos(a.NomeArq()).contains("nfeProc"));
}

TEST_F(Servicos, LimitesRecusadosAntesDeQualquerPedido)
{
    // One more than the limit of 50. The documents are blank, so the count has to be checked
    // before anything is signed or validated.
    for (int i = 0; i < 51; ++i)
        nfe.NotasFiscais().Add();
    EXPECT_EQ(
        MensagemDeErro([&] { nfe.Enviar(QStringLiteral("1")); }),
        QString::fromUtf8("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    // The 51 blanks must go, or they would be part of the lot whose size is measured further down.
    nfe.NotasFiscais().Clear();

    for (int i = 0; i < 21; ++i)
        nfe.EventoNFe().Evento.New();
    EXPECT_EQ(
        MensagemDeErro([&] { nfe.EnviarEvento(1); }),
        QString::fromUtf8("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));

    // A batch of 512,001 characters: the additional information fills the document up to it.
    NotaFiscal& nota = NovaNota(104);
    // The length of the lot without its document. Lot number 1 and indSinc 0 must match the Envia
    // call below, or the total would be off by the difference.
    const qsizetype envoltorio = QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                                "<idLote>1</idLote><indSinc>0</indSinc></enviNFe>")
                                     .size();
    // Counts the document from its opening tag through the closing one, the 6 being the length of
    // that closing tag, and leaves out anything before the element, then adds the envelope.
    auto tamanho = [&] {
        const QString xml = QString::fromLatin1(nota.XMLAssinado());
        return envoltorio + xml.indexOf(QLatin1String("</NFe>")) + 6 - xml.indexOf(QLatin1String("<NFe"));
    };
    nota.NFe().InfAdic.infCpl = QString(1000, u'x');
    nota.Assinar();
    // The first signing with 1000 letters serves to measure; every further letter adds one
    // character, and the digest and signature keep their length. If the first total were 10,000,
    // the text would be given 503,001 letters to land on 512,001. The ASSERT after the second
    // signing confirms the sum.
    nota.NFe().InfAdic.infCpl = QString(1000 + 512001 - tamanho(), u'x');
    nota.Assinar();
    ASSERT_EQ(tamanho(), 512001);
    // The limit is 500 times 1024, or 512,000 characters. One more is refused, yet the message
    // still says 500 because the size is shown in whole Kbytes.
    EXPECT_EQ(MensagemDeErro([&] { nfe.WebServices().Envia(QStringLiteral("1"), false); }),
              QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes"));
    // A lot number of 16 digits. The oversized document is still loaded, so getting this message
    // shows that the number is checked before the size.
    EXPECT_EQ(MensagemDeErro([&] { nfe.WebServices().Envia(QStringLiteral("1234567890123456"), false); }),
              QString::fromUtf8("Número de lote inválido"));
    EXPECT_EQ(Pedidos(), 0);
}

// -------------------------------------------------------------- consult

QByteArray RespostaConsulta(int cStat, const QString& chave, const QString& protocolo,
                            const QString& eventos = QString())
{
    // Protocol and events are inserted as they come, one after the other, and may be empty: a key
    // the authority does not hold comes back with neither.
    return Soap(
        QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP</verAplic><cStat>%1</cStat><xMotivo>Situacao %1</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>2026-03-05T14:09:00-03:00</dhRecbto><chNFe>%2</chNFe>%3%4</retConsSitNFe>")
            .arg(cStat)
            .arg(chave, protocolo, eventos));
}

TEST_F(Servicos, ConsultaAtualizaODocumentoEOArquivo)
{
    NotaFiscal& nota = NovaNota(201);
    const QString chave = nota.NumID();
    const QString digest = nota.NFe().signature.DigestValue;
    const QString prot = ProtNFe(chave, 100, QStringLiteral("Autorizado"), digest, QStringLiteral("135260000000020"));
    Responder(1, RespostaConsulta(100, chave, prot));
    EXPECT_TRUE(nfe.Consultar());
    EXPECT_EQ(nfe.WebServices().Consulta().Protocolo, QStringLiteral("135260000000020"));
    EXPECT_EQ(nota.cStat(), 100);
    const QByteArray primeiro = LerArquivoServicos(nota.NomeArq());
    EXPECT_TRUE(primeiro.contains("<nfeProc")) << primeiro.toStdString();
    EXPECT_EQ(certs->xmlsec1Verificar(primeiro), QString());
    const QByteArray consulta = QByteArray("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                           "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>")
        + chave.toLatin1() + "</chNFe></consSitNFe>";
    EXPECT_TRUE(Pedido(1).contains(consulta));
    // A second consult writes the same file.
    Responder(2, RespostaConsulta(100, chave, prot));
    // Consulting again must not wrap the document in a second nfeProc or change a byte, since
    // users may repeat it at will.
    nfe.Consultar();
    EXPECT_EQ(LerArquivoServicos(nota.NomeArq()), primeiro);

    // Cancelled by an event: the protocol is the event's, and the document with its events is stored beside it.
    const QString evento =
        QStringLiteral(
            "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111%1%2\"><cOrgao>35</cOrgao>"
            "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe><dhEvento>2026-03-05T15:00:00-03:00</dhEvento>"
            "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento "
            "versao=\"1.00\">"
            "<descEvento>Cancelamento</descEvento><nProt>135260000000020</nProt><xJust>Cliente desistiu da "
            "compra</xJust>"
            "</detEvento></infEvento></evento><retEvento "
            "versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
            "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento "
            "registrado</xMotivo><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
            "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-05T15:01:00-03:00</dhRegEvento><nProt>135260000000099</"
            "nProt>"
            "</infEvento></retEvento></procEventoNFe>")
            .arg(chave, QStringLiteral("01"));
    // The reply still carries the authorisation protocol along with the event. With code 101 the
    // service's Protocolo is taken from the event, 135260000000099, and not from the protNFe
    // ending in 20.
    Responder(3, RespostaConsulta(101, chave, prot, evento));
    EXPECT_TRUE(nfe.Consultar());
    EXPECT_EQ(nfe.WebServices().Consulta().Protocolo, QStringLiteral("135260000000099"));
    // Without AtualizarXMLCancelado the document keeps its authorisation protocol.
    EXPECT_EQ(nota.NFe().procNFe.nProt, QStringLiteral("135260000000020"));
    const QString pastaNFe = nfe.Configuracoes().Arquivos().GetPathNFe(QDateTime(), nota.NFe().Emit.CNPJCPF);
    EXPECT_TRUE(LerArquivoServicos(QDir(pastaNFe).filePath(chave + "-NFeDFe.xml")).contains("<NFeDFe><procNFe versao=\"4.00\"><NFe"));

    // A key the authority does not hold.
    Responder(4, RespostaConsulta(217, chave, QString()));
    // Executar runs directly on the service object, with no key given here, so it uses what the
    // earlier consult left there. Code 217 returns false instead of throwing.
    EXPECT_FALSE(nfe.WebServices().Consulta().Executar());
    EXPECT_EQ(nfe.WebServices().Consulta().cStat, 217);
}

TEST_F(Servicos, CanceladaComAtualizacaoMantemONFeAssinado)
{
    // The counterpart of the previous test: with this option on, the cancellation's protocol does
    // replace the one stored in the document.
    nfe.Configuracoes().Geral().AtualizarXMLCancelado = true;
    NotaFiscal& nota = NovaNota(202);
    const QString chave = nota.NumID();
    const QString prot = ProtNFe(chave, 100, QStringLiteral("Autorizado"), nota.NFe().signature.DigestValue,
                                 QStringLiteral("135260000000021"));
    const QString canc =
        QStringLiteral(
            "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
            "<xMotivo>Cancelamento homologado</xMotivo><cUF>35</cUF><chNFe>%1</chNFe>"
            "<dhRecbto>2026-03-05T15:01:00-03:00</dhRecbto><nProt>135260000000098</nProt></infCanc></retCancNFe>")
            .arg(chave);
    Responder(1, RespostaConsulta(101, chave, prot + canc));
    EXPECT_TRUE(nfe.Consultar());
    EXPECT_EQ(nota.NFe().procNFe.nProt, QStringLiteral("135260000000098"));
    const QByteArray arquivo = LerArquivoServicos(nota.NomeArq());
    // The new number stands in the protocol block, directly before digVal, and the digest element
    // stays. Only the part outside the signed NFe changes, which is why the signature check that
    // follows still passes.
    EXPECT_TRUE(arquivo.contains("<nProt>135260000000098</nProt><digVal>")) << arquivo.toStdString();
    EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString());
}

TEST_F(Servicos, EnvioSemRespostaRecuperadoPelaConsulta)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    c.Configuracoes().WebServices().SetTimeOut(500);
    NotaFiscal& nota = NovaNota(79, moNFCe, &c);
    const QString chave = nota.NumID();
    const QByteArray antes = LerArquivoServicos(nota.NomeArq());
    Responder(1, RespostaSincrona(104, QString()), 200, "1.5");
    const QString erro = MensagemDeErro([&] { c.Enviar(QStringLiteral("30"), true); });
    EXPECT_TRUE(erro.contains(QString::fromUtf8("O servidor não respondeu no tempo esperado."))) << erro.toStdString();
    EXPECT_EQ(nota.cStat(), 0);
    EXPECT_EQ(LerArquivoServicos(nota.NomeArq()), antes);
    // The short wait was needed only for the lost answer. A generous one here keeps a slow machine
    // from failing the consult, which finds the document by its key and completes it without
    // sending it again.
    c.Configuracoes().WebServices().SetTimeOut(10000);
    Responder(2,
              RespostaConsulta(100, chave,
                               ProtNFe(chave, 100, QStringLiteral("Autorizado"), nota.NFe().signature.DigestValue,
                                       QStringLiteral("135260000000030"))));
    EXPECT_TRUE(c.Consultar());
    EXPECT_EQ(nota.cStat(), 100);
    EXPECT_TRUE(LerArquivoServicos(nota.NomeArq()).contains("<nProt>135260000000030</nProt>"));
}

// -------------------------------------------------------------- voiding

QByteArray RespostaInutilizacao(int cStat)
{
    // The year, series and range 10 to 20 are fixed and match the numbers the test asks to void;
    // only the status and its reason vary.
    return Soap(
        QStringLiteral(
            "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut><tpAmb>2</tpAmb>"
            "<verAplic>SP</verAplic><cStat>%1</cStat><xMotivo>Inutilizacao %1</xMotivo><cUF>35</cUF><ano>26</ano>"
            "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin>"
            "<dhRecbto>2026-03-05T14:09:00-03:00</dhRecbto><nProt>135260000000040</nProt></infInut></retInutNFe>")
            .arg(cStat));
}

TEST_F(Servicos, InutilizacaoDeNumeracao)
{
    TWebServices& ws = nfe.WebServices();
    // After ID come state 35, year 26, the 14 digits of the CNPJ, model 55, series 001 and the
    // first and last numbers padded to nine digits, 000000010 and 000000020. The file name uses
    // the same text without the two letters.
    const QString id = QStringLiteral("ID35261122233300018155001000000010000000020");
    const QString arquivo = nfe.Configuracoes().Arquivos().GetPathInu() + u'/' + id.mid(2) + u"-procInutNFe.xml";
    Responder(1, RespostaInutilizacao(102));
    // The input is untidy on purpose: a CNPJ with punctuation, spaces around the reason and a year
    // of four digits. It must give the same ID as the bare CNPJ and the year 26.
    ws.Inutiliza(QStringLiteral("11.222.333/0001-81"), QStringLiteral("  Numeros pulados  "), 2026, 55, 1, 10, 20);
    EXPECT_EQ(ws.Inutilizacao().ID, id);
    EXPECT_EQ(ws.Inutilizacao().Protocolo, QStringLiteral("135260000000040"));
    const QByteArray proc = LerArquivoServicos(arquivo);
    EXPECT_TRUE(proc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" xmlns="))
        << proc.toStdString();
    EXPECT_EQ(certs->xmlsec1Verificar(proc, "infInut"), QString());
    EXPECT_TRUE(QFile::exists(Salvos() + id.mid(2) + "-ped-inu.xml"));

    // The file from the first call is removed so that finding it again proves the next call wrote
    // it: 563 raises an error and still stores the result, unlike a plain refusal reported as
    // success.
    QFile::remove(arquivo);
    Responder(2, RespostaInutilizacao(563));
    EXPECT_EQ(MensagemDeErro([&] {
                  ws.Inutiliza(QStringLiteral("11222333000181"), QStringLiteral("Numeracao pulada"), 26, 55, 1, 10, 20);
              }),
              QStringLiteral("Inutilizacao 563"));
    EXPECT_TRUE(QFile::exists(arquivo));

    Responder(3, RespostaInutilizacao(241));
    EXPECT_EQ(MensagemDeErro([&] {
                  ws.Inutiliza(QStringLiteral("11222333000181"), QStringLiteral("Numeracao pulada"), 26, 55, 1, 10, 20);
              }),
              QStringLiteral("Inutilizacao 241"));
    // The service object keeps the code of the failed call, so a caller that catches the error can
    // still find out why it was refused.
    EXPECT_EQ(ws.Inutilizacao().cStat, 241);

    // Fourteen characters, one short of the minimum of 15.
    EXPECT_EQ(MensagemDeErro([&] {
                  ws.Inutiliza(QStringLiteral("11222333000181"), QStringLiteral("Catorze letras"), 26, 55, 1, 10, 20);
              }),
              QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                             "minimo 15 caracteres"));
    // The last digit is 2 where the valid number ends in 1, so the check digits do not match. Like
    // the short reason, this stops the call before a request, and the count stays at 3.
    EXPECT_EQ(MensagemDeErro([&] {
                  ws.Inutiliza(QStringLiteral("11222333000182"), QStringLiteral("Numeracao pulada"), 26, 55, 1, 10, 20);
              }),
              QString::fromUtf8("CNPJ: 11222333000182, inválido."));
    EXPECT_EQ(Pedidos(), 3);
}

// --------------------------------------------------------------- events

QString ResultadoEvento(const QString& chave, const char* tipo, int seq, int cStat, const QString& nProt)
{
    // The key, event type and sequence are what ties a result to its event, so callers must pass
    // the values of the event they mean to answer.
    return QStringLiteral(
               "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
               "<cStat>%1</cStat><xMotivo>Evento %1</xMotivo><chNFe>%2</chNFe><tpEvento>%3</tpEvento>"
               "<nSeqEvento>%4</nSeqEvento><dhRegEvento>2026-03-05T15:01:00-03:00</dhRegEvento><nProt>%5</nProt>"
               "</infEvento></retEvento>")
        .arg(cStat)
        .arg(chave, QLatin1String(tipo))
        .arg(seq)
        .arg(nProt);
}

QByteArray RespostaEvento(int cStat, const QString& resultados)
{
    // The lot number in the reply is 7 even where the test sends lot 8, and the results may be
    // empty, as when the lot as a whole is refused.
    return Soap(
        QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>7</idLote>"
                       "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat>"
                       "<xMotivo>Lote de evento %1</xMotivo>%2</retEnvEvento>")
            .arg(cStat)
            .arg(resultados));
}

TEST_F(Servicos, CancelamentoECartaDeCorrecaoNoMesmoLote)
{
    // Accented text goes as UTF-8 through signing, the stand-in's checks and the stored file.
    nfe.Configuracoes().Geral().RetirarAcentos = false;
    NotaFiscal& nota = NovaNota(301);
    // The authorisation protocol is put on the loaded document and not on the cancellation event.
    // EnviarEvento has to find the document by its key and copy the number over, which is checked
    // after the call.
    nota.NFe().procNFe.nProt = QStringLiteral("135260000000050");
    const QString chave = nota.NumID();
    TInfEvento& cce = nfe.EventoNFe().Evento.New().InfEvento;
    cce.tpEvento = teCCe;
    cce.chNFe = chave;
    cce.dhEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 0);
    cce.detEvento.xCorrecao = QString::fromUtf8("Endereço de entrega correto: Rua B, 10");
    TInfEvento& canc = nfe.EventoNFe().Evento.New().InfEvento;
    canc.tpEvento = teCancelamento;
    canc.chNFe = chave;
    canc.dhEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 0);
    canc.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    // The cancellation's result comes first: each event is matched by key, type and sequence.
    Responder(1,
              RespostaEvento(128,
                             ResultadoEvento(chave, "110111", 1, 135, QStringLiteral("135260000000061"))
                                 + ResultadoEvento(chave, "110110", 1, 135, QStringLiteral("135260000000060"))));
    EXPECT_TRUE(nfe.EnviarEvento(7));
    EXPECT_EQ(canc.detEvento.nProt, QStringLiteral("135260000000050"));
    const TRetInfEvento& rCce = nfe.EventoNFe().Evento[0].RetInfEvento;
    const TRetInfEvento& rCanc = nfe.EventoNFe().Evento[1].RetInfEvento;
    EXPECT_EQ(rCce.nProt, QStringLiteral("135260000000060"));
    EXPECT_EQ(rCanc.nProt, QStringLiteral("135260000000061"));
    // The stored name is made of the event type, the key and the sequence in two digits: 110110,
    // the key, then 01. Since no sequence was set on the event, the 1 comes from the component.
    EXPECT_TRUE(rCce.NomeArquivo.endsWith(u"110110" + chave + u"01-procEventoNFe.xml"))
        << rCce.NomeArquivo.toStdString();
    const QByteArray procCce = LerArquivoServicos(rCce.NomeArquivo);
    const QByteArray procCanc = LerArquivoServicos(rCanc.NomeArquivo);
    EXPECT_TRUE(procCce.contains("<descEvento>Carta de Correcao</descEvento>"));
    EXPECT_TRUE(procCanc.contains("<descEvento>Cancelamento</descEvento><nProt>135260000000050</nProt>"));
    EXPECT_TRUE(procCanc.contains("<nProt>135260000000061</nProt>"));
    EXPECT_EQ(certs->xmlsec1Verificar(procCce, "infEvento"), QString());
    EXPECT_EQ(certs->xmlsec1Verificar(procCanc, "infEvento"), QString());
    for (const char* nome : {"7-ped-eve.xml", "7-eve.xml"})
        EXPECT_TRUE(QFile::exists(Salvos() + QLatin1String(nome))) << nome;

    // The stored correction letter reads back with its result.
    TEventoNFe lido;
    // Reading into a fresh object shows that the file alone is enough to restore the event and the
    // authority's answer, accents included.
    EXPECT_TRUE(lido.LerXML(rCce.NomeArquivo));
    EXPECT_EQ(lido.Evento[0].InfEvento.detEvento.xCorrecao,
              QString::fromUtf8("Endereço de entrega correto: Rua B, 10"));
    EXPECT_EQ(lido.Evento[0].InfEvento.nSeqEvento, 1);
    EXPECT_EQ(lido.Evento[0].RetInfEvento.cStat, 135);
    EXPECT_EQ(lido.Evento[0].RetInfEvento.nProt, QStringLiteral("135260000000060"));
    EXPECT_EQ(lido.Evento[0].RetInfEvento.dhRegEvento, TDateTime::fromParts(2026, 3, 5, 15, 1, 0));
}

TEST_F(Servicos, EventoRecusadoNoLoteOuPeloSchema)
{
    NotaFiscal& nota = NovaNota(302);
    TInfEvento& ev = nfe.EventoNFe().Evento.New().InfEvento;
    ev.tpEvento = teCancelamento;
    ev.chNFe = nota.NumID();
    ev.dhEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 0);
    // This document has no authorisation protocol of its own, so the event brings the number
    // itself.
    ev.detEvento.nProt = QStringLiteral("135260000000050");
    ev.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
    // The lot is refused as a whole and no event has a result, so the error carries the lot's
    // reason.
    Responder(1, RespostaEvento(489, QString()));
    EXPECT_EQ(MensagemDeErro([&] { nfe.EnviarEvento(8); }), QStringLiteral("Lote de evento 489"));

    ev.detEvento.xJust = QStringLiteral("Curta demais");
    const QString erro = MensagemDeErro([&] { nfe.EnviarEvento(9); });
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Falha na validação dos dados do Evento: "))) << erro.toStdString();
    EXPECT_EQ(Pedidos(), 1);

    // A well-formed key of 44 digits that belongs to no loaded document. The short reason is still
    // in place, yet the error is about the key, so the search for the document comes before the
    // schema check.
    ev.chNFe = QStringLiteral("35260311222333000181550010000009991000009990");
    EXPECT_EQ(MensagemDeErro([&] { nfe.EnviarEvento(10); }),
              QString::fromUtf8("Não existe NFe com a chave [35260311222333000181550010000009991000009990] carregada"));
}

// ------------------------------------------------------ transport faults

TEST_F(Servicos, FalhasDoTransporteEDaResposta)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        int status;
        const char* demora;
        QString esperado;
    };
    // Every fault of the status service starts with these two lines, naming the service; what
    // follows tells the kind of fault.
    const QString falha =
        QString::fromUtf8("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n");
    // Only the start of each message is compared, because the rest may depend on the library
    // underneath. Note that 203 fails although its body is a good reply, that a result element
    // under another name counts as no reply, and that a reply lacking the expected element gives
    // the same message as XML that cannot be parsed.
    const Caso casos[] = {
        {"falha SOAP", Soap(QStringLiteral("<soap:Fault><soap:Reason>Erro</soap:Reason></soap:Fault>")), 500, "",
         falha + QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500")},
        {"203", RespostaStatus(107, 1), 203, "", falha + QStringLiteral("Erro Interno: 0\r\nErro HTTP: 203")},
        {"corpo vazio", QByteArray(), 200, "", falha + QStringLiteral("Erro ao obter resposta do webservice.")},
        {"outro elemento", Soap(QStringLiteral("<retConsStatServ/>"), QStringLiteral("outroResult")), 200, "",
         falha + QStringLiteral("Erro ao obter resposta do webservice.\r\n")},
        {"malformado", Soap(QStringLiteral("<retConsStatServ><cStat>107</cStat>")), 200, "",
         falha + QString::fromUtf8("Resposta do webservice inválida")},
        {"sem retConsStatServ", Soap(QStringLiteral("<outro><cStat>107</cStat></outro>")), 200, "",
         falha + QString::fromUtf8("Resposta do webservice inválida")},
        {"lento", RespostaStatus(107, 1), 200, "1.5", falha + QString::fromUtf8("Erro Interno: ")},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // A short wait only where the answer is meant to come late: on a busy machine the
        // stand-in may need more than half a second for an answer it gives at once.
        nfe.Configuracoes().WebServices().SetTimeOut(*c.demora ? 500 : 10000);
        Responder(++n, c.corpo, c.status, c.demora);
        const QString erro = MensagemDeErro([&] { nfe.WebServices().StatusServico().Executar(); });
        EXPECT_TRUE(erro.startsWith(c.esperado)) << c.nome << ": " << erro.toStdString();
        // The component must be idle again after an error as well, or its state would still show a
        // call in progress.
        EXPECT_EQ(nfe.Status(), stIdle) << c.nome;
    }
    // What came back was saved, the SOAP fault too.
    EXPECT_TRUE(LerArquivoServicos(Salvos() + "20260305141000-sta-soap.xml").size() > 0);

    // A client certificate the authority does not trust.
    TNvNFe outro;
    Configurar(outro, moNFe);
    outro.SSL().SetArquivoPFX(
        certs->pfx(QStringLiteral("estranho"), QStringLiteral("/CN=OUTRA EMPRESA"), QStringLiteral("0B")));
    const QString erro = MensagemDeErro([&] { outro.WebServices().StatusServico().Executar(); });
    // A failed connection starts with the same two lines and then an internal error code, whose
    // value is left open here because it comes from the transport.
    EXPECT_TRUE(erro.startsWith(falha + QStringLiteral("Erro Interno: "))) << erro.toStdString();
}

TEST_F(Servicos, TracosSemSegredos)
{
    TNvNFe c;
    Configurar(c, moNFCe);
    // The value is distinctive so that a search for its first part finds it wherever it might have
    // been written.
    c.Configuracoes().RespTec().CSRT = QStringLiteral("CSRT-SECRETO-0123456789");
    NotaFiscal& nota = NovaNota(80, moNFCe, &c);
    Responder(1,
              RespostaSincrona(104,
                               ProtNFe(nota.NumID(), 100, QStringLiteral("Autorizado"),
                                       nota.NFe().signature.DigestValue, QStringLiteral("135260000000070"))));
    c.Enviar(QStringLiteral("40"), true);
    QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories);
    int arquivos = 0;
    while (it.hasNext()) {
        const QString caminho = it.next();
        if (caminho.startsWith(Servidor()))
            continue;
        ++arquivos;
        const QByteArray conteudo = LerArquivoServicos(caminho);
        // Each file is searched for the certificate's password, the CSC and the start of the CSRT.
        // The search is for the plain bytes, so a secret stored in an encoded form would not be
        // found by it.
        for (const QByteArray segredo :
             {QByteArray(CertificadosDeTeste::senha), CSCServicos.toLatin1(), QByteArray("CSRT-SECRETO")})
            EXPECT_FALSE(conteudo.contains(segredo)) << caminho.toStdString() << ": " << segredo.toStdString();
    }
    // With no files to look at, the loop above would pass without checking anything. More than
    // four must have been read, which the saved document, the service table and the request and
    // reply traces supply.
    EXPECT_GT(arquivos, 4);
}

} // namespace
