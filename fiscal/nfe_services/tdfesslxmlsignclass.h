#pragma once
// The XML signer's base: signing, schema validation and signature checks, each refused until a signer is selected.
#include "fiscal/nfe_model/assinatura.h"

#include <QByteArray>
#include <QString>

struct x509_st;
struct evp_pkey_st;

namespace nvx::nfe {

// What one reading of a document told of its schema and of its signature.
struct TConferenciaXML {
    bool schemaValido = false;
    QString erroSchema;
    bool assinaturaValida = false;
    QString erroAssinatura;
};

class TDFeSSLXmlSignClass {
public:
    TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;
    virtual ~TDFeSSLXmlSignClass() = default;

    // Signs `infElement` (by its Id) inside the `docElement` that holds it; without
    // `infElement`, the element whose Id the start tag of `docElement` carries.
    // `xml` and the result are UTF-8 bytes, the result finished by AcertarXMLAssinado.
    virtual QByteArray Assinar(const QByteArray& xml, const QString& docElement, const QString& infElement,
        const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
        const QString& IdAttr, TSSLDgst digest, evp_pkey_st* chave, x509_st* certificado) const;
    // Validates UTF-8 bytes against the schema file; MsgErro holds the reasons.
    virtual bool Validar(const QByteArray& xml, const QString& ArqSchema, QString& MsgErro) const;
    // Checks the signature against the certificate the document carries in KeyInfo.
    virtual bool VerificarAssinatura(const QByteArray& xml, QString& msgErro, const QString& IdAttr) const;
    // Both checks over one parse of the UTF-8 bytes: the first element named `elemento`
    // of namespace `ns` against the schema file, and the signature as VerificarAssinatura.
    virtual TConferenciaXML Conferir(const QByteArray& xml, const QString& elemento, const QString& ns,
        const QString& ArqSchema, const QString& IdAttr) const;
};

} // namespace nvx::nfe
