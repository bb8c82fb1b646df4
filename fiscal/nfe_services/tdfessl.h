#pragma once
// The security facade: the certificate sources and password, the loaded company certificate and the store's list.
#include "fiscal/nfe_services/tcertificadosconf.h"
#include "fiscal/nfe_services/tdfeopenssl.h"
#include "fiscal/nfe_services/tdfesslxmlsignxmlsec.h"

namespace nvx::nfe {

class TDFeSSL {
public:
    // Each writer keeps the sources apart and unloads a loaded certificate when it changes one.
    const QString& NumeroSerie() const { return conf_.NumeroSerie(); }
    void SetNumeroSerie(const QString& valor);
    const QString& ArquivoPFX() const { return conf_.ArquivoPFX; }
    void SetArquivoPFX(const QString& valor);
    const QByteArray& DadosPFX() const { return conf_.DadosPFX; }
    void SetDadosPFX(const QByteArray& valor);
    const QString& URLPFX() const { return conf_.URLPFX; }
    void SetURLPFX(const QString& valor);
    QByteArray Senha() const { return conf_.Senha(); }
    void SetSenha(const QByteArray& valor);

    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado() { provedor_.DescarregarCertificado(); }
    bool CertificadoLido() const { return provedor_.CertificadoLido(); }
    void LerCertificadosStore();

    const TDadosCertificado& DadosCertificado() const { return provedor_.DadosCertificado(); }
    const std::vector<TDadosCertificado>& ListaCertificados() const { return provedor_.ListaCertificados(); }
    // Both load the certificate first when it is not loaded yet.
    QDateTime CertDataVenc();
    QString CertCNPJ();
    // Raises when a document's CNPJ root differs from the certificate's; CPFs are not checked.
    void ValidarCNPJCertificado(const QString& cnpjDocumento);

    TDFeOpenSSL& SSLCryptClass() { return provedor_; }

    // Digest of new signatures.
    TSSLDgst SSLDgst = dgstSHA1;

    // XML texts that declare UTF-8 hold their bytes one per character; the signed
    // text is held so too and keeps the declaration the given text had.
    QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
        const QString& SignatureNode = QString(), const QString& SelectionNamespaces = QString(),
        const QString& IdSignature = QString(), const QString& IdAttr = QString());
    bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) const;
    bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& IdAttr = QString()) const;

private:
    // Empties the sources named and unloads the certificate: one source at a time.
    void TrocarFonte(bool numeroSerie, bool arquivo, bool dados, bool url);

    TCertificadosConf conf_;
    TDFeOpenSSL provedor_;
    TDFeSSLXmlSignXmlSec assinador_;
};

} // namespace nvx::nfe
