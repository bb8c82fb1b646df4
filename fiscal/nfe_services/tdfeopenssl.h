#pragma once
// The certificate provider on OpenSSL: an A1 certificate and its key read from PKCS#12 bytes, and the installation's PKCS#12 "store".
#include "fiscal/nfe_services/tdadoscertificado.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct x509_st;
struct evp_pkey_st;

namespace nvx::nfe {

class TDFeOpenSSL {
public:
    TDFeOpenSSL() = default;
    TDFeOpenSSL(const TDFeOpenSSL&) = delete;
    TDFeOpenSSL& operator=(const TDFeOpenSSL&) = delete;
    ~TDFeOpenSSL();

    // `origem` names the bytes in errors (a file name, "DadosPFX"); never the password.
    void CarregarCertificadoDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem);
    // The certificate of the store whose serial is `numeroSerie`, else "Certificado Série: ...".
    void CarregarCertificadoDeNumeroSerie(const QString& numeroSerie, const QByteArray& senha);
    // One item per certificate of the store, in store order.
    void LerCertificadosStore(const QByteArray& senha);
    // The same list from the bytes of a PKCS#12 file (a file being chosen as the store).
    void LerCertificadosDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem);
    void DescarregarCertificado();

    bool CertificadoLido() const { return certificado_ != nullptr; }
    const TDadosCertificado& DadosCertificado() const { return dados_; }
    const std::vector<TDadosCertificado>& ListaCertificados() const { return lista_; }
    // The loaded certificate and its key, owned here (for the signer and the transport).
    x509_st* Certificado() const { return certificado_; }
    evp_pkey_st* Chave() const { return chave_; }

    // The PKCS#12 file named by the installation setting "Certificado/Arquivo".
    static QString ArquivoStore();

private:
    x509_st* certificado_ = nullptr;
    evp_pkey_st* chave_ = nullptr;
    TDadosCertificado dados_;
    std::vector<TDadosCertificado> lista_;
};

} // namespace nvx::nfe
