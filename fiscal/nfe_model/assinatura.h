#pragma once
#include <QString>

// What surrounds the XML signature of a fiscal document: the template of an
// empty enveloped signature, the reference Id of the signed element, and the
// test whether a text is already signed.
namespace nvx::nfe {

// The digest of new signatures.
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

// True when the text holds "<signature" in any case (an unprefixed element). The
// byte form reads the bytes as they are (UTF-8 or Latin-1 alike: only ASCII
// letters match), without copying a large document into a string first.
bool XmlAssinado(const QString& xml);
bool XmlAssinadoBytes(QByteArrayView xml);
// An empty Signature element (no line breaks) referring to "#" + URI, with
// the methods of the digest and, when asked, an empty X509 certificate.
QString MontarModeloAssinatura(const QString& URI, bool comX509, const QString& IdSignature, TSSLDgst digest);
// The value of the Id attribute of the element (of the first one in the text
// when `elemento` is empty); empty when there is none. Raises ENvDFeException
// when the value has no double quotes around it.
QString ExtrairURI(const QString& xml, const QString& elemento = QString(), const QString& IdAttr = QStringLiteral("Id"));

} // namespace nvx::nfe
