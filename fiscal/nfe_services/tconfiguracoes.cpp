/*
 * Owns the settings groups and copies their values into the component's facade. LigarSSL makes the
 * full hand-over and then gives three groups a pointer to the facade, which they do not own and
 * which must outlive later writes to them.
 */
#include "fiscal/nfe_services/tconfiguracoes.h"

#include "fiscal/nfe_services/tdfessl.h"

namespace nvx::nfe {

TConfiguracoes::TConfiguracoes(TNvDFe* owner) : TConfiguracoes(owner, std::make_unique<TGeralConf>()) {}

TConfiguracoes::TConfiguracoes(TNvDFe* owner, std::unique_ptr<TGeralConf> geral)
    : owner_(owner), geral_(std::move(geral)), arquivos_(std::make_unique<TArquivosConf>(this))
{
}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::LigarSSL(TDFeSSL& ssl)
{
    // The order decides when several sources are filled. In the facade a non-empty serial clears
    // file, data and address, so with both ArquivoPFX and NumeroSerie set, the serial is what
    // remains.
    ssl.SetURLPFX(certificados_.URLPFX);
    ssl.SetArquivoPFX(certificados_.ArquivoPFX);
    ssl.SetDadosPFX(certificados_.DadosPFX);
    ssl.SetNumeroSerie(certificados_.NumeroSerie());
    QByteArray senha = certificados_.Senha();
    ssl.SetSenha(senha);
    senha.fill('\0');
    ssl.ProxyHost = webServices_.ProxyHost;
    ssl.ProxyPort = webServices_.ProxyPort;
    ssl.ProxyUser = webServices_.ProxyUser;
    ssl.ProxyPass = webServices_.ProxyPass;
    ssl.TimeOut = webServices_.TimeOut();
    ssl.TimeOutPorThread = webServices_.TimeOutPorThread;
    ssl.SetSSLCryptLib(geral_->SSLCryptLib());
    ssl.SetSSLHttpLib(geral_->SSLHttpLib());
    ssl.SetSSLXmlSignLib(geral_->SSLXmlSignLib());
    geral_->LigarSSL(&ssl);
    webServices_.LigarSSL(&ssl);
    certificados_.LigarSSL(&ssl);
}

} // namespace nvx::nfe
