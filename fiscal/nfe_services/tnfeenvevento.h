#pragma once
// The sending of the component's events as one envEvento batch, each event
// signed, and the procEventoNFe of every registered event built and stored.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnfewebservice.h"

#include <memory>

namespace nvx::nfe {

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TNvNFe& nfe, TEventoNFe& eventos);
    void Clear() override;

    int idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TdfTipoAmbiente TpAmb = taHomologacao;
    TRetEventoNFe& EventoRetorno() { return *retorno_; }

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString ResumoRetorno() override;
    QString PrefixoArquivo() override;

private:
    TEventoNFe& eventos_;
    std::unique_ptr<TRetEventoNFe> retorno_;
    QString cnpj_, ie_;
};

} // namespace nvx::nfe
