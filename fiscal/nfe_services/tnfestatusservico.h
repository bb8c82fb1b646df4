#pragma once
// The status service: whether the authority's services are running.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_services/tnfewebservice.h"

namespace nvx::nfe {

class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TNvNFe& nfe);
    void Clear() override;

    QString versao;
    TdfTipoAmbiente tpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto;
    int TMed = 0;
    TDateTime dhRetorno;
    QString xObs;

protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString ResumoRetorno() override;
    QString TextoFalha(const QString& causa) override;
};

// The fragment of the host names of the SVRS virtual authority's servers.
inline constexpr const char* FragmentoServidoresSVRS = "svrs.rs.gov.br";

} // namespace nvx::nfe
