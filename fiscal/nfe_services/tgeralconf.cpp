/*
 * Keeps the bundle value and the three security providers behind it in step, whichever side is
 * written. SetSSLLib looks its value up in Conjuntos and hands the parts to the single-provider
 * setters. Each of those ends in RecalcularSSLLib, which searches the same table the other way
 * round, from the three providers to the bundle.
 */
#include "fiscal/nfe_services/tgeralconf.h"

#include "fiscal/nfe_services/tdfessl.h"

namespace nvx::nfe {

const QString TGeralConf::FormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

namespace {

struct Conjunto {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
};

constexpr Conjunto Conjuntos[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

} // namespace

void TGeralConf::SetSSLLib(TSSLLib valor)
{
    // Off while the setters below run: after the first one the trio can be mixed, and sslLib_
    // would be recalculated from a half-applied bundle.
    calcSSLLib_ = false;
    try {
        for (const Conjunto& c : Conjuntos) {
            if (c.lib == valor) {
                SetSSLCryptLib(c.crypt);
                SetSSLHttpLib(c.http);
                SetSSLXmlSignLib(c.xmlSign);
            }
        }
    } catch (...) {
        calcSSLLib_ = true;
        throw;
    }
    calcSSLLib_ = true;
    sslLib_ = valor;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib valor)
{
    if (ssl_)
        ssl_->SetSSLCryptLib(valor);
    cryptLib_ = valor;
    RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib valor)
{
    if (ssl_)
        ssl_->SetSSLHttpLib(valor);
    httpLib_ = valor;
    RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (ssl_)
        ssl_->SetSSLXmlSignLib(valor);
    xmlSignLib_ = valor;
    RecalcularSSLLib();
}

void TGeralConf::RecalcularSSLLib()
{
    if (!calcSSLLib_)
        return;
    sslLib_ = libCustom;
    for (const Conjunto& c : Conjuntos) {
        if (c.crypt == cryptLib_ && c.http == httpLib_ && c.xmlSign == xmlSignLib_)
            sslLib_ = c.lib;
    }
}

QString TGeralConf::FormatoAlerta() const
{
    // One placeholder is enough: "%MSG%" alone is returned as stored, while an empty text gives
    // the default.
    for (const char* marcador : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"}) {
        if (formatoAlerta_.contains(QLatin1String(marcador)))
            return formatoAlerta_;
    }
    return FormatoAlertaPadrao;
}

} // namespace nvx::nfe
