#pragma once
// The security facade: the three providers (certificate, HTTP, XML signing), the certificate sources and password, signing, validation and sending.
#include "fiscal/nfe_services/ssltipos.h"
#include "fiscal/nfe_services/tcertificadosconf.h"
#include "fiscal/nfe_services/tdfesslcryptclass.h"
#include "fiscal/nfe_services/tdfesslhttpclass.h"
#include "fiscal/nfe_services/tdfesslxmlsignclass.h"

#include <memory>
#include <memory>

namespace nvx::nfe {

class TDFeSSL {
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // Provider selectors: an unchanged value does nothing; otherwise the provider is
    // replaced. The Windows values are served by the OpenSSL certificate provider,
    // the libcurl transport and the xmlsec signer; none leaves the base, which
    // refuses every operation.
    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    void SetSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    void SetSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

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
    void DescarregarCertificado() { crypt_->DescarregarCertificado(); }
    bool CertificadoLido() const { return crypt_->CertificadoLido(); }
    void LerCertificadosStore();

    const TDadosCertificado& DadosCertificado() const { return crypt_->DadosCertificado(); }
    const std::vector<TDadosCertificado>& ListaCertificados() const { return crypt_->ListaCertificados(); }
    // Both load the certificate first when it is not loaded yet.
    QDateTime CertDataVenc();
    QString CertCNPJ();
    // Raises when a document's CNPJ root differs from the certificate's; CPFs are not checked.
    void ValidarCNPJCertificado(const QString& cnpjDocumento);

    TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
    TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
    const TDFeSSLXmlSignClass& SSLXmlSignClass() const { return *xmlSign_; }

    // Digest of new signatures.
    TSSLDgst SSLDgst = dgstSHA1;
    // TLS floor of the transport: LT_all and LT_TLSv1_2 mean TLS 1.2 or later.
    TSSLType SSLType = LT_all;
    QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    // Milliseconds the whole exchange may take.
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    QString NameSpaceURI;
    // Present the certificate as TLS client certificate.
    bool UseCertificateHTTP = true;

    // XML texts that declare UTF-8 hold their bytes one per character; the signed
    // text is held so too and keeps the declaration the given text had.
    QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
        const QString& SignatureNode = QString(), const QString& SelectionNamespaces = QString(),
        const QString& IdSignature = QString(), const QString& IdAttr = QString());
    bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) const;
    bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& IdAttr = QString()) const;
    // The UTF-8 bytes of a document parsed once for both checks: its first `elemento`
    // of namespace `ns` against the schema file (a missing file raises, as Validar) and
    // its signature (as VerificarAssinatura).
    TConferenciaXML ConferirSchemaEAssinatura(const QByteArray& xml, const QString& elemento, const QString& ns,
        const QString& ArqSchema, const QString& IdAttr = QString()) const;

    // Sends the text over HTTPS and returns the reply body (its bytes as characters).
    // One send at a time: a send entered while another waits (through the nested
    // event loop) is refused with "Já existe um envio em andamento".
    QString Enviar(const QString& ConteudoXML, const QString& AURL, const QString& ASoapAction,
        const QString& AMimeType = QString(), const QString& AAuthorizationHeader = QString());
    // Of the last exchange, also after it failed.
    int HTTPResultCode() const { return http_->HTTPResultCode; }
    int InternalErrorCode() const { return http_->InternalErrorCode; }

private:
    // Empties the sources named and unloads the certificate: one source at a time.
    void TrocarFonte(bool numeroSerie, bool arquivo, bool dados, bool url);

    TCertificadosConf conf_;
    TSSLCryptLib cryptLib_ = cryNone;
    TSSLHttpLib httpLib_ = httpNone;
    TSSLXmlSignLib xmlSignLib_ = xsNone;
    std::unique_ptr<TDFeSSLCryptClass> crypt_;
    std::unique_ptr<TDFeSSLHttpClass> http_;
    std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
    // A send under way: a second one entered through the nested event loop of the
    // first is refused (a lock would never be let go further down this stack).
    bool enviando_ = false;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true); // false once destroyed
};

} // namespace nvx::nfe
