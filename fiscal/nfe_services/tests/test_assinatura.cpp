// Tests of signing a written NF-e with a certificate the test makes: verified in
// process and by the xmlsec1 command, accepted by the schema, broken by one changed
// byte; line breaks and re-signing keep it valid; the declaration is kept; a
// cancellation event and a voiding request signed by their own elements.
#include "certificadosdeteste.h"
#include "documentonfe.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfew.h"
#include "fiscal/nfe_services/acertarxmlassinado.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/xmlutf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>


#include <memory>

using namespace nvx::nfe;

namespace {

// Besides naming the encoding, this prefix tells the code under test that the text holds UTF-8
// bytes, one per character. The tests remove it by its length to get at the bare document.
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// The NVX_NFE_SCHEMAS macro has to expand to a string literal, because it is joined to the file
// name at compile time.
const QString kSchemaNFe = QStringLiteral(NVX_NFE_SCHEMAS "/nfe_v4.00.xsd");

// The certificates and the unsigned documents are made once for the suite, as key generation is
// slow, and the tests work on copies of them. The facade is an ordinary member, so each test
// starts with a new one and its settings do not carry over.
class Assinatura : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certs = std::make_unique<CertificadosDeTeste>();
        empresa = certs->empresa();
        TNFe nfe;
        teste::PreencherNFe(nfe);
        TNFeW w(nfe);
        w.GerarXml();
        // The text as the component holds it: UTF-8 bytes one per character.
        const QString comAcento = w.Gerador().ArquivoFormatoXML.replace(
            QStringLiteral("Edicao de bolso"), QString::fromUtf8("Edição de bolso"));
        // Each UTF-8 byte becomes one character here: "ç" is held as C3 A7. The declaration in
        // front marks this form, and the accented text shows whether signing keeps the bytes.
        documento = kDeclaracao + QString::fromLatin1(comAcento.toUtf8());
        // The writer leaves an empty signature block; without it the template is inserted.
        semAssinatura = documento.left(documento.indexOf(QStringLiteral("<Signature"))) + u"</NFe>";
    }
    // Destroying the object also removes its temporary directory with the keys and certificates.
    static void TearDownTestSuite() { certs.reset(); }

    void SetUp() override
    {
        ssl.SetArquivoPFX(empresa);
        ssl.SetSenha(CertificadosDeTeste::senha);
    }

    QString Assinar(const QString& xml) { return ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")); }

    // Both the in-process check and the xmlsec1 command against the test CA.
    ::testing::AssertionResult Confere(const QString& assinado, const char* elemento = "infNFe")
    {
        QString msg;
        const bool emProcesso = ssl.VerificarAssinatura(assinado, msg);
        // The command must see the same bytes that were signed. A declared text is narrowed back
        // byte for byte, while one without a declaration holds characters and is encoded; encoding
        // a declared text again would double its accents and break the digest.
        const QString comando =
            certs->xmlsec1Verificar(DeclaraUTF8(assinado) ? assinado.toLatin1() : assinado.toUtf8(), elemento);
        if (emProcesso && comando.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "em processo: " << emProcesso << " " << msg.toStdString()
                                             << "; xmlsec1: " << comando.toStdString();
    }

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString empresa, documento, semAssinatura;
    TDFeSSLDoSistema ssl;
};

TEST_F(Assinatura, DocumentoAssinadoConfereEPassaNoSchema)
{
    const QString assinado = Assinar(documento);
    EXPECT_TRUE(assinado.startsWith(kDeclaracao + QStringLiteral("<NFe")));
    // Base64 is often wrapped into lines, so this also covers the signature value and the
    // certificate inside the signature block.
    EXPECT_FALSE(assinado.contains(u'\n') || assinado.contains(u'\r'));
    EXPECT_TRUE(assinado.contains(QString::fromLatin1(QByteArray("Edi\xc3\xa7\xc3\xa3o")))); // UTF-8 bytes kept
    EXPECT_TRUE(assinado.contains(QStringLiteral("Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"")));
    // The embedded certificate must be the one the facade loaded, in a single unbroken Base64 run.
    EXPECT_TRUE(assinado.contains(u"<X509Certificate>" + ssl.DadosCertificado().DERBase64 + u"</X509Certificate>"));
    EXPECT_TRUE(Confere(assinado));
    QString msg;
    EXPECT_TRUE(ssl.Validar(assinado, kSchemaNFe, msg)) << msg.toStdString();

    // One changed byte inside the signed element.
    QString alterado = assinado;
    // 7 is the length of "<xNome>", so p is the first character of the name. Swapping between X
    // and Y guarantees a change while the length and the XML structure stay the same.
    const qsizetype p = alterado.indexOf(QStringLiteral("<xNome>")) + 7;
    alterado[p] = alterado[p] == u'X' ? u'Y' : u'X';
    EXPECT_FALSE(Confere(alterado));
    EXPECT_FALSE(ssl.VerificarAssinatura(alterado, msg));
    EXPECT_EQ(msg, QString::fromUtf8("Assinatura inválida"));
}

TEST_F(Assinatura, QuebrasDeLinhaEReassinaturaContinuamValidas)
{
    // An indented text: the breaks go before signing, so the signature covers what is kept.
    QString identado = documento;
    // Puts a line break and two spaces between neighbouring tags, which is whitespace inside the
    // signed element.
    identado.replace(QStringLiteral("><"), QStringLiteral(">\r\n  <"));
    const QString assinado = Assinar(identado);
    EXPECT_FALSE(assinado.contains(u'\n'));
    EXPECT_TRUE(Confere(assinado));

    // Signing a text that is already signed must replace its signature; a second block would make
    // the count 2.
    const QString reassinado = Assinar(assinado);
    EXPECT_EQ(reassinado.count(QStringLiteral("<Signature xmlns")), 1);
    EXPECT_TRUE(Confere(reassinado));

    TDFeSSLDoSistema sha256;
    sha256.SetArquivoPFX(empresa);
    sha256.SetSenha(CertificadosDeTeste::senha);
    sha256.SSLDgst = dgstSHA256;
    // Starts from the text without a signature block, so the inserted template has to take its
    // algorithm from SSLDgst.
    const QString forte = sha256.Assinar(semAssinatura, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_TRUE(forte.contains(QStringLiteral("xmldsig-more#rsa-sha256")));
    EXPECT_TRUE(Confere(forte));

    // Without a declaration the text holds characters; none comes out, characters still.
    const QString semDeclaracao = Assinar(QString::fromUtf8(semAssinatura.mid(kDeclaracao.size()).toLatin1()));
    EXPECT_TRUE(semDeclaracao.startsWith(QStringLiteral("<NFe xmlns="))) << semDeclaracao.left(60).toStdString();
    // The input was turned back from bytes into characters, so the accents are compared as real
    // characters here, not as the byte pairs of the first test.
    EXPECT_TRUE(semDeclaracao.contains(QString::fromUtf8("Edição de bolso")));
    EXPECT_TRUE(Confere(semDeclaracao));
}

TEST_F(Assinatura, CadaDocumentoConfereComOCertificadoQueTraz)
{
    const QString daEmpresa = Assinar(documento);
    TDFeSSLDoSistema outra;
    // A second issuer signed by the same test CA, with its own key. Both certificates are
    // therefore equally acceptable to the CA, and the key alone tells them apart.
    outra.SetArquivoPFX(certs->pfx(QStringLiteral("outraemissora"),
                                   QStringLiteral("/C=BR/O=ICP-Brasil/CN=EDITORA OUTRA LTDA:99888777000166"),
                                   QStringLiteral("0E")));
    outra.SetSenha(CertificadosDeTeste::senha);
    const QString daOutra = outra.Assinar(documento, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    QString msg;
    // Issuers alternating in one batch: each document against its own certificate.
    for (int i = 0; i < 2; ++i) {
        // Two rounds make each document follow the other at least once, so a certificate kept from
        // the previous check would show up as a failure.
        EXPECT_TRUE(ssl.VerificarAssinatura(daEmpresa, msg)) << msg.toStdString();
        EXPECT_TRUE(ssl.VerificarAssinatura(daOutra, msg)) << msg.toStdString();
    }
    // The company's signature carrying the other certificate, right after the
    // company's own was checked, and the other way round.
    const QString certEmpresa = ssl.DadosCertificado().DERBase64;
    const QString certOutra = outra.DadosCertificado().DERBase64;
    // If the two were equal, the replacements below would change nothing and the test would prove
    // nothing.
    ASSERT_NE(certEmpresa, certOutra);
    QString trocado = daEmpresa;
    // The certificate lies outside the signed infNFe, so the swap leaves the digest intact. The
    // check must fail because the signature value was made with a different key.
    trocado.replace(certEmpresa, certOutra);
    // Verifying the genuine document first matters: a key remembered from it would let the swapped
    // one pass.
    EXPECT_TRUE(ssl.VerificarAssinatura(daEmpresa, msg));
    EXPECT_FALSE(ssl.VerificarAssinatura(trocado, msg));
    EXPECT_EQ(msg, QString::fromUtf8("Assinatura inválida"));
    trocado = daOutra;
    trocado.replace(certOutra, certEmpresa);
    EXPECT_FALSE(ssl.VerificarAssinatura(trocado, msg));
    EXPECT_TRUE(ssl.VerificarAssinatura(daOutra, msg));
}

TEST_F(Assinatura, FalhasAntesDeAssinarOuValidar)
{
    TDFeSSLDoSistema semCertificado;
    EXPECT_THROW(semCertificado.Assinar(documento, QStringLiteral("NFe"), QStringLiteral("infNFe")), ENvDFeException);
    try {
        // replace edits in place, so it works on a copy and the shared text stays whole for the
        // other tests. Without its closing tag the document gives the signer no place to insert
        // the signature.
        Assinar(QString(semAssinatura).replace(QStringLiteral("</NFe>"), QStringLiteral("</NF>")));
        ADD_FAILURE() << "sem erro";
    } catch (const ENvDFeException& e) {
        EXPECT_EQ(e.mensagem(), QString::fromUtf8("Não encontrei final do elemento: </NFe>"));
    }
    QString msg;
    // An empty path or a missing schema file raises, whereas a document that breaks the schema
    // returns false with a message, as the last check here shows.
    EXPECT_THROW(ssl.Validar(documento, QString(), msg), ENvDFeException);
    EXPECT_THROW(ssl.Validar(documento, certs->pasta() + "nao-existe.xsd", msg), ENvDFeException);
    EXPECT_FALSE(ssl.Validar(semAssinatura, kSchemaNFe, msg)); // the schema wants the Signature
    EXPECT_FALSE(msg.isEmpty());
}

TEST_F(Assinatura, UmaLeituraConfereSchemaEAssinaturaComoAsDuasVerificacoes)
{
    const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    const QString assinado = Assinar(documento);
    // The declaration has to go before the NFe is embedded, as it may not appear in the middle of
    // a document.
    const QString nfe = assinado.mid(kDeclaracao.size());
    // The document inside a processed file, the NFe taking the namespace from nfeProc.
    const QString processado = kDeclaracao + u"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                               + QString(nfe).replace(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"),
                                                      QStringLiteral("<NFe>"))
                               + u"<protNFe versao=\"4.00\"/></nfeProc>";
    QString alterado = assinado;
    const qsizetype p = alterado.indexOf(QStringLiteral("<xNome>")) + 7;
    alterado[p] = alterado[p] == u'X' ? u'Y' : u'X';
    // schema and assinatura are the expected outcomes of the two checks, listed separately because
    // one can fail without the other.
    struct Caso {
        const char* nome;
        QString xml;
        bool schema, assinatura;
    };
    // The altered name still fits the schema, so that case fails on the signature alone. "5X"
    // breaks both, since mod is also inside the signed element. The nfeProc case stays valid
    // because canonical XML writes out the namespace in scope, whichever ancestor declares it.
    const Caso casos[] = {
        {"assinado", assinado, true, true},
        {"dentro de nfeProc", processado, true, true},
        {"um byte alterado", alterado, true, false},
        {"fora do schema", QString(assinado).replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>5X</mod>")),
         false, false},
        {"sem assinatura", semAssinatura, false, false},
        {"sem NFe", kDeclaracao + u"<outro xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", false, false},
        {"truncado", assinado.left(assinado.size() / 2), false, false},
    };
    for (const Caso& c : casos) {
        const TConferenciaXML r = ssl.ConferirSchemaEAssinatura(c.xml.toLatin1(), QStringLiteral("NFe"), kNs, kSchemaNFe);
        EXPECT_EQ(r.schemaValido, c.schema) << c.nome << ": " << r.erroSchema.toStdString();
        EXPECT_EQ(r.assinaturaValida, c.assinatura) << c.nome << ": " << r.erroAssinatura.toStdString();
        // An error text is present exactly when its check failed, so callers may test either one.
        EXPECT_EQ(r.schemaValido, r.erroSchema.isEmpty()) << c.nome;
        EXPECT_EQ(r.assinaturaValida, r.erroAssinatura.isEmpty()) << c.nome;
        // The same answers as the two checks that each parse the text.
        QString msg;
        EXPECT_EQ(r.assinaturaValida, ssl.VerificarAssinatura(c.xml, msg)) << c.nome;
        // The schema describes NFe as the root, so Validar gets the element cut out of its
        // wrapper. When the cut yields nothing there is no text to compare, and the schema
        // comparison is skipped.
        const QString recorte = RecortarElementoDFe(c.xml, QStringLiteral("NFe"), kNs);
        if (!recorte.isEmpty()) {
            EXPECT_EQ(r.schemaValido, ssl.Validar(recorte, kSchemaNFe, msg)) << c.nome;
        }
    }
    // A schema that cannot be loaded raises; it is not reported as an invalid document through
    // erroSchema.
    EXPECT_THROW(ssl.ConferirSchemaEAssinatura(assinado.toLatin1(), QStringLiteral("NFe"), QString(),
                                               certs->pasta() + "nao-existe.xsd"),
                 ENvDFeException);
}

TEST_F(Assinatura, EventoEInutilizacaoAssinadosPeloElementoESeuId)
{
    const QString ns = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    const QString chave = QStringLiteral("35261211222333000181550010000151341562040824");
    struct Caso {
        const char* doc;
        const char* inf;
        QString id;
        QString xml;
        QString schema;
    };
    // "ID", the event type 110111, the 44-digit key and the sequence as two digits: 2 + 6 + 44 + 2
    // = 54 characters. These parts must agree with tpEvento, chNFe and nSeqEvento in the XML
    // below.
    const QString idEvento = u"ID110111" + chave + u"01";
    // After "ID" come cUF 35, ano 26, the CNPJ, mod 55, serie 001 and the range 000000001 to
    // 000000010, 41 digits in all. They repeat the fields of the request below with zeros padded
    // in, so change both together.
    const QString idInut = QStringLiteral("ID35261122233300018155001000000001000000010");
    const Caso casos[] = {
        {"evento", "infEvento", idEvento,
            u"<evento" + ns + u" versao=\"1.00\"><infEvento Id=\"" + idEvento + u"\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                u"<CNPJ>11222333000181</CNPJ><chNFe>" + chave + u"</chNFe><dhEvento>2026-12-17T10:00:00-03:00</dhEvento>"
                u"<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                u"<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
                u"<xJust>Pedido cancelado pelo cliente da livraria</xJust></detEvento></infEvento></evento>",
            QStringLiteral(NVX_NFE_SCHEMAS "/eventoCancNFe_v1.00.xsd")},
        {"inutNFe", "infInut", idInut,
            u"<inutNFe" + ns + u" versao=\"4.00\"><infInut Id=\"" + idInut + u"\"><tpAmb>2</tpAmb>"
                u"<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ><mod>55</mod>"
                u"<serie>1</serie><nNFIni>1</nNFIni><nNFFin>10</nNFFin>"
                u"<xJust>Falha na numeracao do sistema da livraria</xJust></infInut></inutNFe>",
            QStringLiteral(NVX_NFE_SCHEMAS "/inutNFe_v4.00.xsd")},
    };
    for (const Caso& c : casos) {
        // The XML of both cases is plain ASCII, so its characters and its UTF-8 bytes coincide and
        // the declaration can be put in front without converting.
        const QString assinado = ssl.Assinar(kDeclaracao + c.xml, QLatin1String(c.doc), QLatin1String(c.inf));
        EXPECT_TRUE(assinado.contains(u"<Reference URI=\"#" + c.id + u"\">")) << c.inf;
        // The signature closes the element that holds the signed one.
        EXPECT_TRUE(assinado.endsWith(u"</Signature></" + QLatin1String(c.doc) + u'>')) << c.inf;
        // The element name is passed on because xmlsec1 looks up the Id on that element, and the
        // default is infNFe.
        EXPECT_TRUE(Confere(assinado, c.inf)) << c.inf;
        QString msg;
        EXPECT_TRUE(ssl.Validar(assinado, c.schema, msg)) << c.inf << ": " << msg.toStdString();
    }
}

TEST(AcertarXMLAssinado, DeclaracaoCertificadoEBrancos)
{
    const QString assinado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><Signature><SignatureValue>AB CD\nEF</SignatureValue>"
        "<KeyInfo></KeyInfo></Signature></a>\n");
    // The declaration and the outer line breaks go, the blank in "AB CD" is removed while the line
    // break before EF stays, and the empty KeyInfo receives the certificate.
    EXPECT_EQ(AcertarXMLAssinado(assinado, QStringLiteral("MIIC")),
        QStringLiteral("<a><Signature><SignatureValue>ABCD\nEF</SignatureValue><KeyInfo><X509Data>"
                       "<X509Certificate>MIIC</X509Certificate></X509Data></KeyInfo></Signature></a>"));
    EXPECT_TRUE(DeclaraUTF8(kDeclaracao));
    // The words "utf-8" and "encoding" in the content do not count as a declaration.
    EXPECT_FALSE(DeclaraUTF8(QStringLiteral("<a>utf-8 encoding</a>")));
}

} // namespace
