#include "fiscal/nfe_services/tconfiguracoes.h"

namespace nvx::nfe {

TConfiguracoes::TConfiguracoes(TNvDFe* owner) : TConfiguracoes(owner, std::make_unique<TGeralConf>()) {}

TConfiguracoes::TConfiguracoes(TNvDFe* owner, std::unique_ptr<TGeralConf> geral)
    : owner_(owner), geral_(std::move(geral)), arquivos_(std::make_unique<TArquivosConf>(this))
{
}

TConfiguracoes::~TConfiguracoes() = default;

} // namespace nvx::nfe
