// Tests of the nfeProc envelope, the signature block and template, the
// reference Id extraction and the error classes, against reviewed golden
// texts in tests/data.
#include "fiscal/nfe_model/assinatura.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_model/tsignature.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace nvx::nfe;
using nvx::u8;

namespace {

// The reviewed reference text; a missing file fails the test.
QString golden(const char* nome)
{
    // The data directory comes from a macro that must expand to a string literal, since it is
    // joined to "/" at compile time.
    QFile f(QStringLiteral(NVX_NFE_TEST_DATA "/") + QString::fromLatin1(nome));
    // Opened without text mode, so CRLF line ends reach the comparison unchanged. ADD_FAILURE
    // marks the test as failed without leaving it, which a function that returns a value needs.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "referência ausente: " << nome;
        return QString();
    }
    QString t = QString::fromUtf8(f.readAll());
    // Drops one line feed that an editor may add at the end, but keeps a final CRLF, because
    // indented output ends that way. "<a/>" plus LF is compared as "<a/>".
    if (t.endsWith(u'\n') && !t.endsWith(QStringLiteral("\r\n")))
        t.chop(1);
    return t;
}

// A signed NF-e with its XML declaration in front. The Id is "NFe" followed by the 44-digit key,
// and the protocol below repeats that key in chNFe.
const QString NFeAssinada = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "
    "versao=\"4.00\" Id=\"NFe41180678393592000146558900000006041028190697\"><ide><cUF>41</cUF></ide></infNFe>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"></Signature></NFe>");
const QString Protocolo = QStringLiteral(
    "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>41180678393592000146558900000006041028190697</chNFe>"
    "<cStat>100</cStat></infProt></protNFe>");

TEST(TProcNFe, EnvelopeKeepsTheNFeAsGiven)
{
    TProcNFe p;
    p.XML_NFe = NFeAssinada;
    p.XML_prot = Protocolo;
    p.Versao = QStringLiteral("4.00");
    EXPECT_TRUE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, golden("nfeproc.xml"));
    EXPECT_TRUE(p.Gerador.ListaDeAlertas.isEmpty());
    // The second run reuses the same object and must match a whole reference text, so GerarXML has
    // to start its output afresh and not append to the first result.
    p.Gerador.Opcoes.IdentarXML = true;
    EXPECT_TRUE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML, golden("nfeproc-identado.xml"));
}

TEST(TProcNFe, EmptyOrForeignInputIsRefused)
{
    // Covers a missing protocol, a missing NF-e, a different root element, and an NFe element that
    // opens but does not close.
    struct Caso {
        QString nfe, prot;
        const char* alerta;
    } casos[] = {
        {NFeAssinada, QString(), "XML da NF-e ou do protocolo não informado"},
        {QString(), Protocolo, "XML da NF-e ou do protocolo não informado"},
        {QStringLiteral("<nfeProc/>"), Protocolo, "XML da NF-e sem o elemento NFe"},
        {QStringLiteral("<NFe xmlns=\"x\">aberta"), Protocolo, "XML da NF-e sem o elemento NFe"},
    };
    for (const auto& c : casos) {
        TProcNFe p;
        // Text left in the writer beforehand must not survive a refusal: the output has to be
        // empty, not stale.
        p.Gerador.wTexto(QStringLiteral("resto de outra execução"));
        p.XML_NFe = c.nfe;
        p.XML_prot = c.prot;
        EXPECT_FALSE(p.GerarXML());
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML, "");
        EXPECT_EQ(p.Gerador.ListaDeAlertas, QStringList{u8(c.alerta)});
    }
}

TEST(TSignature, BlockFromItsValues)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe41180678393592000146558900000006041028190697");
    s.DigestValue = QStringLiteral("d1g3st=");
    s.SignatureValue = QStringLiteral("s1gn4tur3==");
    s.X509Certificate = QStringLiteral("MIIC3rt==");
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden("signature.xml"));
    // Clearing the values still gives an accepted block, so empty fields raise no refusal here.
    s.Clear();
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden("signature-vazia.xml"));
    s.Gerador.Opcoes.IdentarXML = true;
    s.Gerador.Opcoes.NivelIdentacao = 0;
    s.URI = QStringLiteral("#NFe1");
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ArquivoFormatoXML, golden("signature-identada.xml"));
}

TEST(TSignature, RealKeyAndCertificateSizesPassAndAlertsDoNotLinger)
{
    TSignature s;
    // 1000 characters exceed the digest's limit and give a single alert. The corrected run below
    // uses the same object, which proves that old alerts are dropped.
    s.DigestValue = QString(1000, u'A');
    EXPECT_FALSE(s.GerarXML());
    EXPECT_EQ(s.Gerador.ListaDeAlertas.size(), 1);
    // A 20-byte SHA-1 digest takes 28 characters in Base64.
    s.DigestValue = QString(28, u'A');
    // 4096 bits are 512 bytes, which Base64 encodes as 171 groups of 4 characters, 684 in all.
    s.SignatureValue = QString(684, u'B');  // a 4096-bit RSA signature
    s.X509Certificate = QString(3000, u'C'); // a long certificate
    EXPECT_TRUE(s.GerarXML());
    EXPECT_TRUE(s.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_TRUE(s.Gerador.ArquivoFormatoXML.contains(u"<X509Certificate>" + QString(3000, u'C') + u"</X509Certificate>"));
}

TEST(Assinatura, TemplateSignedTestAndReferenceId)
{
    EXPECT_EQ(MontarModeloAssinatura("NFe123", true, " Id=\"S1\"", dgstSHA1), golden("modelo-sha1.xml"));
    EXPECT_EQ(MontarModeloAssinatura("", false, "", dgstSHA256), golden("modelo-sha256.xml"));
    // With SHA-512 the signature method and the digest method are identified under different
    // namespaces, so each is checked separately.
    EXPECT_TRUE(MontarModeloAssinatura("", false, "", dgstSHA512).contains(u"xmldsig-more#rsa-sha512"));
    EXPECT_TRUE(MontarModeloAssinatura("", false, "", dgstSHA512).contains(u"xmlenc#sha512"));

    // The text and the byte forms give the same answer, whatever the case and
    // whatever accented text (as UTF-8 bytes) comes before.
    const struct {
        QString xml;
        bool assinado;
    } casos[] = {
        {"<a><SIGNATURE xmlns=\"x\"/></a>", true},
        {NFeAssinada, true},
        {"<a><xNome>Ação Ç</xNome><SiGnAtUrE/></a>", true},
        {"<a><ds:Signature/></a>", false},
        {"<a><xNome>SIGNATURE</xNome></a>", false},
    };
    // Only an unprefixed tag counts, in any letter case: "ds:Signature" and the bare word inside a
    // text are both refused. The Latin-1 form adds bytes that are not valid UTF-8, and the answer
    // must not change.
    for (const auto& c : casos) {
        EXPECT_EQ(XmlAssinado(c.xml), c.assinado) << c.xml.toStdString();
        EXPECT_EQ(XmlAssinadoBytes(c.xml.toUtf8()), c.assinado) << c.xml.toStdString();
        EXPECT_EQ(XmlAssinadoBytes(c.xml.toLatin1()), c.assinado) << c.xml.toStdString();
    }

    EXPECT_EQ(ExtrairURI(NFeAssinada, "infNFe", "Id"), "NFe41180678393592000146558900000006041028190697");
    // With an element name, the Id of that element is taken and not the first one in the text.
    // Without a name, the first Id is used.
    EXPECT_EQ(ExtrairURI("<a Id=\"x1\"><b Id=\"y2\"/></a>", "b"), "y2");
    EXPECT_EQ(ExtrairURI("<a Id=\"x1\"/>"), "x1");
    // An element without the attribute and an element that is absent both give an empty text, not
    // an exception.
    EXPECT_EQ(ExtrairURI("<a><infNFe versao=\"4.00\"></infNFe></a>", "infNFe"), "");
    EXPECT_EQ(ExtrairURI("<a Id=\"x1\"/>", "infNFe"), "");
    // Returns the exception's message, or an empty text when nothing is thrown, so a missing throw
    // fails the comparison below.
    auto erro = [](const QString& xml) {
        try {
            ExtrairURI(xml, QStringLiteral("a"));
        } catch (const ENvDFeException& e) {
            return e.mensagem();
        }
        return QString();
    };
    // Only double quotes delimit the value, so single quotes count as a missing opening quote. The
    // next case has the opening quote but no closing one.
    EXPECT_EQ(erro("<a Id='x1'>"), u8("Não encontrei inicio do URI: aspas inicial"));
    EXPECT_EQ(erro("<a Id=\"x1>"), u8("Não encontrei inicio do URI: aspas final"));
}

TEST(Assinatura, ErrorClasses)
{
    try {
        throw ENvDFeExceptionNoPrivateKey();
    } catch (const ENvDFeException& e) {
        EXPECT_EQ(e.mensagem(), u8("Certificado não permite Exportar Chave Privada."));
        // what() must hold the message as UTF-8 bytes, since it is compared with a narrow literal
        // that contains accents.
        EXPECT_STREQ(e.what(), "Certificado não permite Exportar Chave Privada.");
    }
    // Catching by the base class must also work for the NF-e exception, so handlers need only the
    // one type.
    EXPECT_THROW(throw ENvNFeException(u8("Falha")), ENvDFeException);
}

} // namespace
