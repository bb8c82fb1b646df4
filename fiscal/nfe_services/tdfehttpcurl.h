#pragma once
// The HTTPS transport on libcurl: the company certificate as TLS client certificate from memory, verified server, TLS 1.2 or later.
#include "fiscal/nfe_services/tdfesslhttpclass.h"
#include "platform/net/httpsclient.h"

namespace nvx::nfe {

class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
    using TDFeSSLHttpClass::TDFeSSLHttpClass;
    ~TDFeHttpCurl() override { AguardarTermino(); }

    // The Portuguese message of a failed transfer and the library's own text.
    QString LastErrorDesc() const override;

    // The PEM file of roots trusted besides the system's (the ICP-Brasil chain of
    // the authorities' servers): the installation setting "NFe/ArquivoCA", relative
    // to the program folder.
    static QString ArquivoCA();

protected:
    void PrepararRequisicao() override;
    void Transferir() override;

private:
    nvx::net::HttpsClient http_; // one handle for every call of the facade
    nvx::net::HttpsClient::Cabecalhos cabecalhos_;
    nvx::net::ErroRede erro_;
};

} // namespace nvx::nfe
