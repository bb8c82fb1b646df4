#pragma once
// The XML signer on xmlsec (OpenSSL back end): enveloped XML-DSig with the company certificate, its check, and schema validation.
#include "fiscal/nfe_services/tdfesslxmlsignclass.h"

namespace nvx::nfe {

class TDFeSSLXmlSignXmlSec : public TDFeSSLXmlSignClass {
public:
    TDFeSSLXmlSignXmlSec();

    QByteArray Assinar(const QByteArray& xml, const QString& docElement, const QString& infElement,
        const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
        const QString& IdAttr, TSSLDgst digest, evp_pkey_st* chave, x509_st* certificado) const override;
    bool Validar(const QByteArray& xml, const QString& ArqSchema, QString& MsgErro) const override;
    bool VerificarAssinatura(const QByteArray& xml, QString& msgErro, const QString& IdAttr) const override;
    TConferenciaXML Conferir(const QByteArray& xml, const QString& elemento, const QString& ns,
        const QString& ArqSchema, const QString& IdAttr) const override;
};

} // namespace nvx::nfe
