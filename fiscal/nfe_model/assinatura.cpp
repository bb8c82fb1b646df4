/*
 * Tells whether a document's XML already carries a signature, builds the empty signature block for
 * one, and finds the Id that the block refers to. ExtrairURI returns the bare Id and
 * MontarModeloAssinatura puts the "#" before it, so the result of the first fits the URI argument
 * of the second. It all works by text search and concatenation, with no XML parser.
 */
#include "fiscal/nfe_model/assinatura.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tsignature.h"

namespace nvx::nfe {

namespace {
constexpr QLatin1StringView kAberturaAssinatura("<signature");
}

bool XmlAssinado(const QString& xml)
{
    return xml.contains(kAberturaAssinatura, Qt::CaseInsensitive);
}

bool XmlAssinadoBytes(QByteArrayView xml)
{
    return QLatin1StringView(xml.data(), xml.size()).contains(kAberturaAssinatura, Qt::CaseInsensitive);
}

QString MontarModeloAssinatura(const QString& URI, bool comX509, const QString& IdSignature, TSSLDgst digest)
{
    // Only SHA-256 and SHA-512 have their own methods; every other digest value, MD5 included,
    // falls back to SHA-1. The two choices must stay in step, or the signature and digest methods
    // would disagree.
    const QString metodo = digest == dgstSHA256 ? QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256")
                           : digest == dgstSHA512 ? QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512")
                                                  : QString(AlgoritmoRSASHA1);
    const QString resumo = digest == dgstSHA256   ? QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256")
                           : digest == dgstSHA512 ? QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512")
                                                  : QString(AlgoritmoSHA1);
    // IdSignature goes in as it is, right after the closing quote of the namespace, so it must be
    // empty or a complete attribute with its leading space.
    QString r = u"<Signature xmlns=\"" + QString(NamespaceXMLDSig) + u'"' + IdSignature + u'>';
    r += u"<SignedInfo><CanonicalizationMethod Algorithm=\"" + QString(AlgoritmoC14N) + u"\" />";
    r += u"<SignatureMethod Algorithm=\"" + metodo + u"\" />";
    // An empty URI gives an empty reference, without the "#"; in XML signatures that means the
    // whole document.
    r += u"<Reference URI=\"" + (URI.isEmpty() ? QString() : u'#' + URI) + u"\"><Transforms>";
    r += u"<Transform Algorithm=\"" + QString(AlgoritmoEnveloped) + u"\" />";
    r += u"<Transform Algorithm=\"" + QString(AlgoritmoC14N) + u"\" /></Transforms>";
    r += u"<DigestMethod Algorithm=\"" + resumo + u"\" /><DigestValue></DigestValue></Reference></SignedInfo>";
    r += QStringLiteral("<SignatureValue></SignatureValue><KeyInfo>");
    if (comX509)
        r += QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");
    r += QStringLiteral("</KeyInfo></Signature>");
    return r;
}

QString ExtrairURI(const QString& xml, const QString& elemento, const QString& IdAttr)
{
    const QString atributo = IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr;
    qsizetype inicio = 0;
    if (!elemento.isEmpty()) {
        inicio = xml.indexOf(u'<' + elemento);
        if (inicio < 0)
            return QString();
    }
    const qsizetype a = xml.indexOf(atributo + u'=', inicio);
    if (a < 0)
        return QString();
    // Starting at a + 2 is enough for any attribute name, since the search runs on to the next
    // quote.
    const qsizetype abre = xml.indexOf(u'"', a + 2);
    if (abre < 0)
        throw ENvDFeException(QString::fromUtf8("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype fecha = xml.indexOf(u'"', abre + 1);
    if (fecha < 0)
        throw ENvDFeException(QString::fromUtf8("Não encontrei inicio do URI: aspas final"));
    // With the attribute at 8 in Id="NFe35", the quotes are at 11 and 17, so five characters are
    // taken from 12.
    return xml.mid(abre + 1, fecha - abre - 1);
}

} // namespace nvx::nfe
