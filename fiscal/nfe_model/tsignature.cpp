/*
 * Writes an XML-DSig Signature block from values computed beforehand; no digest or signature is
 * calculated here. GerarXML resets the writer and then emits the groups in document order, so a
 * group that is opened needs its closing call in the right place. The algorithm names are fixed,
 * so the digest and signature values must have been made with SHA-1 and RSA-SHA1.
 */
#include "fiscal/nfe_model/tsignature.h"

#include <limits>

namespace nvx::nfe {

// Empties the four values only; Gerador keeps its text and alerts until the next GerarXML.
void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

bool TSignature::GerarXML()
{
    // A 4096-bit signature is 684 Base64 characters and a certificate 1,500
    // to 3,000: the two values get the widest size the writer knows.
    constexpr qint16 SemLimite = std::numeric_limits<qint16>::max();
    const QString c14n = QString(AlgoritmoC14N);
    Gerador.IniciarArquivo();
    Gerador.ListaDeAlertas.clear();
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    Gerador.IgnorarTagIdentacao = QStringLiteral("|Reference URI=|SignatureMethod Algorithm=|Transform Algorithm=\"http://www.w3.org/|/Transforms|/Reference|");

    Gerador.wGrupo(u"Signature xmlns=\"" + QString(NamespaceXMLDSig) + u'"', QStringLiteral("XS01"));
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    // The slash ending the name makes the element close itself, so no closing group follows it,
    // unlike Reference or Transforms.
    Gerador.wGrupo(u"CanonicalizationMethod Algorithm=\"" + c14n + u"\" /", QStringLiteral("XS03"));
    Gerador.wGrupo(u"SignatureMethod Algorithm=\"" + QString(AlgoritmoRSASHA1) + u"\" /", QStringLiteral("XS05"));
    Gerador.wGrupo(u"Reference URI=\"" + URI + u'"', QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // The order of the two transforms matters: a verifier takes the Signature element out first
    // and then canonicalises the rest, and the digest must have been computed the same way.
    Gerador.wGrupo(u"Transform Algorithm=\"" + QString(AlgoritmoEnveloped) + u"\" /", QStringLiteral("SX12"));
    Gerador.wGrupo(u"Transform Algorithm=\"" + c14n + u"\" /", QStringLiteral("SX12"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(u"DigestMethod Algorithm=\"" + QString(AlgoritmoSHA1) + u"\" /", QStringLiteral("XS15"));
    // A SHA-1 digest is 20 bytes, 28 characters in Base64, well within the limit of 999.
    Gerador.wCampo(tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue,
                   QStringLiteral("Digest Value"), false);
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    Gerador.wCampo(tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, SemLimite, 1, SignatureValue,
                   QStringLiteral("Signature Value"), false);
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Gerador.wCampo(tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, SemLimite, 1,
                   X509Certificate, QStringLiteral("X509 Certificate"), false);
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace nvx::nfe
