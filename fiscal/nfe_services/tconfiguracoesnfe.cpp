/*
 * Builds the settings with the NF-e groups; the static_casts in Geral() and Arquivos() rely on
 * exactly these types being installed here.
 */
#include "fiscal/nfe_services/tconfiguracoesnfe.h"

namespace nvx::nfe {

TConfiguracoesNFe::TConfiguracoesNFe(TNvDFe* owner) : TConfiguracoes(owner, std::make_unique<TGeralConfNFe>())
{
    DefinirArquivos(std::make_unique<TArquivosConfNFe>(this));
    WebServices().ResourceName = QStringLiteral("NvNFeServicos");
}

} // namespace nvx::nfe
