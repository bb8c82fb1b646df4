#pragma once
// The settings object of a fiscal-document component: its five groups, owned and freed with it.
#include "fiscal/nfe_services/tarquivosconf.h"
#include "fiscal/nfe_services/tcertificadosconf.h"
#include "fiscal/nfe_services/tgeralconf.h"
#include "fiscal/nfe_services/tresptecconf.h"
#include "fiscal/nfe_services/twebservicesconf.h"

#include <memory>

namespace nvx::nfe {

class TDFeSSL;
class TNvDFe;

class TConfiguracoes {
public:
    explicit TConfiguracoes(TNvDFe* owner = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    // The component that owns the settings; none for settings used on their own.
    TNvDFe* Owner() const { return owner_; }

    TGeralConf& Geral() { return *geral_; }
    TWebServicesConf& WebServices() { return webServices_; }
    const TWebServicesConf& WebServices() const { return webServices_; }
    TCertificadosConf& Certificados() { return certificados_; }
    TArquivosConf& Arquivos() { return *arquivos_; }
    TRespTecConf& RespTec() { return respTec_; }

    // Hands the certificate sources and password, the proxy, the time-out and the
    // three providers to the component's facade, which from then on receives the
    // providers, the serial, the password and the time-out whenever they are written.
    void LigarSSL(TDFeSSL& ssl);

protected:
    // The groups a derived settings object replaces by its own kinds.
    TConfiguracoes(TNvDFe* owner, std::unique_ptr<TGeralConf> geral);
    void DefinirArquivos(std::unique_ptr<TArquivosConf> arquivos) { arquivos_ = std::move(arquivos); }

private:
    TNvDFe* owner_;
    std::unique_ptr<TGeralConf> geral_;
    TWebServicesConf webServices_;
    TCertificadosConf certificados_;
    std::unique_ptr<TArquivosConf> arquivos_;
    TRespTecConf respTec_;
};

} // namespace nvx::nfe
