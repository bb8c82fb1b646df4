#pragma once
#include "fiscal/nfe_model/tgerador.h"

#include <QLatin1StringView>
#include <QString>

// The four XML-DSig values of a signed document or message, and the writer of
// its Signature block from them.
namespace nvx::nfe {

// Identifiers of the W3C recommendations the signature uses.
inline constexpr QLatin1StringView NamespaceXMLDSig{"http://www.w3.org/2000/09/xmldsig#"};
inline constexpr QLatin1StringView AlgoritmoC14N{"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"};
inline constexpr QLatin1StringView AlgoritmoEnveloped{"http://www.w3.org/2000/09/xmldsig#enveloped-signature"};
inline constexpr QLatin1StringView AlgoritmoRSASHA1{"http://www.w3.org/2000/09/xmldsig#rsa-sha1"};
inline constexpr QLatin1StringView AlgoritmoSHA1{"http://www.w3.org/2000/09/xmldsig#sha1"};

class TSignature {
public:
    TGerador Gerador;
    QString URI;             // "#" + the Id of the signed element
    QString DigestValue;     // Base64
    QString SignatureValue;  // Base64
    QString X509Certificate; // Base64 DER

    void Clear();
    // Writes the block into Gerador.ArquivoFormatoXML; true when no alert was
    // raised in this run.
    bool GerarXML();
};

} // namespace nvx::nfe
