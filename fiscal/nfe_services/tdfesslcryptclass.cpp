/*
 * Refuses loading, store listing and key export with one ENvDFeException, so an unselected
 * provider never passes for an empty certificate.
 */
#include "fiscal/nfe_services/tdfesslcryptclass.h"

#include "fiscal/nfe_model/envdfeexception.h"

namespace nvx::nfe {

namespace {

[[noreturn]] void SemProvedor()
{
    throw ENvDFeException(QString::fromUtf8("Biblioteca de certificados não selecionada (SSLCryptLib)"));
}

} // namespace

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX(const QByteArray&, const QByteArray&, const QString&)
{
    SemProvedor();
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie(const QString&, const QByteArray&)
{
    SemProvedor();
}

void TDFeSSLCryptClass::LerCertificadosStore(const QByteArray&)
{
    SemProvedor();
}

// Does not raise; it resets only dados_ and lista_, so a provider owning a certificate and key
// must release them in its override.
void TDFeSSLCryptClass::DescarregarCertificado()
{
    dados_.Clear();
    lista_.clear();
}

QByteArray TDFeSSLCryptClass::ChavePEM() const
{
    SemProvedor();
}

} // namespace nvx::nfe
