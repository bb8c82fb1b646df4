#pragma once
// The certificate provider on OpenSSL: an A1 certificate and its key read from PKCS#12 bytes, and the installation's PKCS#12 "store".
#include "fiscal/nfe_services/tdfesslcryptclass.h"

namespace nvx::nfe {

class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    ~TDFeOpenSSL() override;

    void CarregarCertificadoDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem) override;
    void CarregarCertificadoDeNumeroSerie(const QString& numeroSerie, const QByteArray& senha) override;
    void LerCertificadosStore(const QByteArray& senha) override;
    // The same list from the bytes of a PKCS#12 file (a file being chosen as the store).
    void LerCertificadosDeDadosPFX(const QByteArray& pfx, const QByteArray& senha, const QString& origem);
    void DescarregarCertificado() override;

    x509_st* Certificado() const override { return certificado_; }
    evp_pkey_st* Chave() const override { return chave_; }
    QByteArray CadeiaPEM() const override { return cadeiaPem_; }
    QByteArray ChavePEM() const override;

    // The PKCS#12 file named by the installation setting "Certificado/Arquivo".
    static QString ArquivoStore();

private:
    x509_st* certificado_ = nullptr;
    evp_pkey_st* chave_ = nullptr;
    QByteArray cadeiaPem_;
};

} // namespace nvx::nfe
