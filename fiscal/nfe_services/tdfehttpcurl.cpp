/*
 * Turns a request described by the base class's fields into one HTTPS exchange. PrepararRequisicao
 * reads the facade's current settings into the reused http_ handle and builds the headers;
 * Transferir then sends and fills the response fields. The two share erro_, which the first
 * resets, the second writes and LastErrorDesc reads.
 */
#include "fiscal/nfe_services/tdfehttpcurl.h"

#include "fiscal/nfe_services/arquivoinstalacao.h"
#include "fiscal/nfe_services/tdfessl.h"

namespace nvx::nfe {

QString TDFeHttpCurl::ArquivoCA()
{
    return ArquivoDaInstalacao(QStringLiteral("NFe/ArquivoCA"));
}

void TDFeHttpCurl::PrepararRequisicao()
{
    TDFeSSLHttpClass::PrepararRequisicao();
    erro_ = nvx::net::ErroRede();
    cabecalhos_.clear();
    // One charset: a type that names its own keeps it.
    QByteArray tipo = MimeType.toUtf8();
    if (!tipo.toLower().contains("charset="))
        tipo += "; charset=utf-8";
    cabecalhos_.append({QByteArrayLiteral("Content-Type"), tipo});
    cabecalhos_.append({QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("utf-8")});
    if (!SoapAction.isEmpty())
        cabecalhos_.append({QByteArrayLiteral("SOAPAction"), '"' + SoapAction.toUtf8() + '"'});
    // Split at the first colon, so a value with colons of its own stays whole: "X-Id: a:b" gives
    // X-Id and a:b.
    for (const QByteArray& linha : HeaderReq) {
        const qsizetype p = linha.indexOf(':');
        cabecalhos_.append({linha.left(p), linha.mid(p + 1).trimmed()});
    }
    // ChavePEM throws without a loaded key, so the certificate must be loaded beforehand, as
    // TDFeSSL::Enviar does. The else branch keeps the reused handle from presenting an earlier
    // certificate.
    if (ssl_.UseCertificateHTTP)
        http_.setCertificadoCliente(ssl_.SSLCryptClass().CadeiaPEM(), ssl_.SSLCryptClass().ChavePEM());
    else
        http_.limpaCertificadoCliente();
    http_.setArquivoCA(ArquivoCA());
    http_.setSomenteTls13(ssl_.SSLType == LT_TLSv1_3);
    http_.setProxy(ssl_.ProxyHost, ssl_.ProxyPort, ssl_.ProxyUser, ssl_.ProxyPass);
    http_.setPrazoMs(ssl_.TimeOut);
}

void TDFeHttpCurl::Transferir()
{
    nvx::net::RespostaHttp resposta;
    const bool ok = http_.requisita(Method, URL, cabecalhos_, DataReq, resposta, &erro_);
    // The key is in memory only for the exchange.
    http_.limpaCertificadoCliente();
    DataResp = resposta.corpo;
    HeaderResp = resposta.cabecalhos;
    HTTPResultCode = int(resposta.status);
    InternalErrorCode = ok ? 0 : erro_.codigo;
}

QString TDFeHttpCurl::LastErrorDesc() const
{
    if (!erro_.falhou())
        return QString();
    return erro_.completo();
}

} // namespace nvx::nfe
