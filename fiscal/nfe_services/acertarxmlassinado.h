#pragma once
// The finishing of a signed text: the declaration kept only when it names UTF-8, the certificate put into KeyInfo, blanks squeezed out of the signature's tail.
#include <QString>

namespace nvx::nfe {

// `certificado` is the DER in Base64 (empty: only the last X509Certificate stays).
QString AcertarXMLAssinado(const QString& xml, const QString& certificado);
// True when within the first 50 characters "encoding" comes before "utf-8" (case ignored).
bool DeclaraUTF8(const QString& xml);
// The text from "<?" to the next "?>"; empty without a declaration.
QString DeclaracaoXML(const QString& xml);

} // namespace nvx::nfe
