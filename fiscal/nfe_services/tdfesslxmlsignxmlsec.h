#pragma once
// The XML signer on xmlsec (OpenSSL back end): enveloped XML-DSig with the company certificate, its check, and schema validation.
#include "fiscal/nfe_model/assinatura.h"

#include <QByteArray>
#include <QString>

struct x509_st;
struct evp_pkey_st;

namespace nvx::nfe {

class TDFeSSLXmlSignXmlSec {
public:
    TDFeSSLXmlSignXmlSec();

    // Signs the element whose Id the start tag of `docElement` carries, inside
    // `docElement`; `xml` is UTF-8 bytes. The result is UTF-8 bytes, finished by
    // AcertarXMLAssinado with `certificado`.
    QByteArray Assinar(const QByteArray& xml, const QString& docElement, const QString& SignatureNode,
        const QString& SelectionNamespaces, const QString& IdSignature, const QString& IdAttr, TSSLDgst digest,
        evp_pkey_st* chave, x509_st* certificado) const;
    // Checks the signature against the certificate the document carries in KeyInfo.
    bool VerificarAssinatura(const QByteArray& xml, QString& msgErro, const QString& IdAttr = QString()) const;
};

} // namespace nvx::nfe
