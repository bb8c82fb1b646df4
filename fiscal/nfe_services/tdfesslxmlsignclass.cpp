/*
 * Answers signing, validation and signature checks by raising one ENvDFeException, so an
 * unselected signer is never mistaken for an invalid document.
 */
#include "fiscal/nfe_services/tdfesslxmlsignclass.h"

#include "fiscal/nfe_model/envdfeexception.h"

namespace nvx::nfe {

namespace {

// Must never return: the non-void methods below have no return statement and would otherwise run
// off their end, which is undefined behaviour.
[[noreturn]] void SemProvedorAssinatura()
{
    throw ENvDFeException(QString::fromUtf8("Biblioteca de assinatura XML não selecionada (SSLXmlSignLib)"));
}

} // namespace

QByteArray TDFeSSLXmlSignClass::Assinar(const QByteArray&, const QString&, const QString&, const QString&,
    const QString&, const QString&, const QString&, TSSLDgst, evp_pkey_st*, x509_st*) const
{
    SemProvedorAssinatura();
}

bool TDFeSSLXmlSignClass::Validar(const QByteArray&, const QString&, QString&) const
{
    // Returning false here would read as a schema failure; MsgErro stays untouched.
    SemProvedorAssinatura();
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QByteArray&, QString&, const QString&) const
{
    SemProvedorAssinatura();
}

TConferenciaXML TDFeSSLXmlSignClass::Conferir(const QByteArray&, const QString&, const QString&, const QString&,
    const QString&) const
{
    SemProvedorAssinatura();
}

} // namespace nvx::nfe
