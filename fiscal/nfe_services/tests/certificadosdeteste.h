#pragma once
// Test certificates made at run time with the openssl command: a CA and PKCS#12 files signed by it.
#include "fiscal/nfe_services/tdfessl.h"
#include "mensagemerro.h"

#include <QString>
#include <QTemporaryDir>


// The facade with the providers the system selects.
struct TDFeSSLDoSistema : nvx::nfe::TDFeSSL {
    TDFeSSLDoSistema()
    {
        SetSSLCryptLib(nvx::nfe::cryWinCrypt);
        SetSSLHttpLib(nvx::nfe::httpWinHttp);
        SetSSLXmlSignLib(nvx::nfe::xsMsXml);
    }
};

class CertificadosDeTeste {
public:
    static constexpr const char* senha = "segredo123";

    CertificadosDeTeste();
    QString pasta() const { return dir_.path() + QLatin1Char('/'); }
    // A PKCS#12 file (password `senha`) for the subject `assunto`, with serial `serie`
    // (hex), valid for `dias` days (negative: expired) and the SAN line `san` if any.
    QString pfx(const QString& nome, const QString& assunto, const QString& serie, int dias = 30,
        const QString& san = QString());
    // The PKCS#12 of `nome` exported again with the old RC2-40 cipher.
    QString pfxAntigo(const QString& nome);
    // The company A1: CN=LIVRARIA TESTE LTDA:11222333000181, serial 0A1B2C, other-name 2.16.76.1.3.3.
    QString empresa();
    QString caPem() const { return pasta() + QStringLiteral("ca.pem"); }
    // Verifies the signature of the element (infNFe, infEvento ...) in the document's
    // bytes with the xmlsec1 command against the test CA: empty when it verifies,
    // else the command's error.
    QString xmlsec1Verificar(const QByteArray& documento, const char* elemento = "infNFe");

private:
    void openssl(const QStringList& args);
    QTemporaryDir dir_;
};
