#pragma once
// The settings of the NF-e component: the general and file groups of the NF-e kinds, and the table NvNFeServicos.
#include "fiscal/nfe_services/tarquivosconfnfe.h"
#include "fiscal/nfe_services/tconfiguracoes.h"
#include "fiscal/nfe_services/tgeralconfnfe.h"

namespace nvx::nfe {

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TNvDFe* owner = nullptr);

    TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
};

} // namespace nvx::nfe
