#pragma once
// The certificate provider's base: the loaded certificate's data and the store's list; it offers no certificate itself.
#include "fiscal/nfe_services/tdadoscertificado.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct x509_st;
struct evp_pkey_st;

namespace nvx::nfe {

class TDFeSSLCryptClass {
public:
    TDFeSSLCryptClass() = default;
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;
    virtual ~TDFeSSLCryptClass() = default;

    // `origem` names the bytes in errors (a file name, "DadosPFX"); never the password.
    virtual void CarregarCertificadoDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem);
    // The certificate of the store whose serial is `numeroSerie`, else "Certificado Série: ...".
    virtual void CarregarCertificadoDeNumeroSerie(const QString& numeroSerie, const QByteArray& senha);
    // One item per certificate of the store, in store order.
    virtual void LerCertificadosStore(const QByteArray& senha);
    virtual void DescarregarCertificado();

    bool CertificadoLido() const { return Certificado() != nullptr; }
    const TDadosCertificado& DadosCertificado() const { return dados_; }
    const std::vector<TDadosCertificado>& ListaCertificados() const { return lista_; }
    // The loaded certificate and its key, owned by the provider (for the signer and the transport).
    virtual x509_st* Certificado() const { return nullptr; }
    virtual evp_pkey_st* Chave() const { return nullptr; }
    // The loaded certificate followed by its chain, PEM: what a TLS client presents.
    virtual QByteArray CadeiaPEM() const { return QByteArray(); }
    // The loaded key as PEM, in memory the caller wipes after use.
    virtual QByteArray ChavePEM() const;

protected:
    TDadosCertificado dados_;
    std::vector<TDadosCertificado> lista_;
};

} // namespace nvx::nfe
