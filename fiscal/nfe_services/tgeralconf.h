#pragma once
// The general settings of a fiscal-document component: security providers, emission type and XML writing options.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_services/ssltipos.h"

#include <QString>

namespace nvx::nfe {

class TDFeSSL;

class TGeralConf {
public:
    static const QString FormatoAlertaPadrao;

    virtual ~TGeralConf() = default;

    TSSLLib SSLLib() const { return sslLib_; }
    // Sets the three providers of the bundle (libCustom leaves them as they are).
    void SetSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
    TSSLHttpLib SSLHttpLib() const { return httpLib_; }
    TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
    // Each provider written alone makes SSLLib the bundle of the current three, or
    // libCustom. A linked facade receives the value first; when it refuses it, the
    // stored value stays.
    void SetSSLCryptLib(TSSLCryptLib valor);
    void SetSSLHttpLib(TSSLHttpLib valor);
    void SetSSLXmlSignLib(TSSLXmlSignLib valor);

    // The stored format when it holds one of the placeholders, else the default one.
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString& valor) { formatoAlerta_ = valor; }

    TdfTipoEmissao FormaEmissao = teNormal;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    // The component's facade, which then receives every provider written.
    void LigarSSL(TDFeSSL* ssl) { ssl_ = ssl; }

private:
    void RecalcularSSLLib();

    TSSLLib sslLib_ = libNone;
    TSSLCryptLib cryptLib_ = cryNone;
    TSSLHttpLib httpLib_ = httpNone;
    TSSLXmlSignLib xmlSignLib_ = xsNone;
    bool calcSSLLib_ = true;
    TDFeSSL* ssl_ = nullptr;
    QString formatoAlerta_ = FormatoAlertaPadrao;
};

} // namespace nvx::nfe
