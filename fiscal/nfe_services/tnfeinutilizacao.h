#pragma once
// The voiding of a range of document numbers that will never be used.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_services/tnfewebservice.h"

namespace nvx::nfe {

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TNvNFe& nfe);
    void Clear() override;

    const QString& Justificativa() const { return justificativa_; }
    // Trimmed; empty or under 15 characters raises.
    void SetJustificativa(const QString& valor);

    QString CNPJ;
    int Ano = 0, Modelo = 0, Serie = 0, NumeroInicial = 0, NumeroFinal = 0;
    QString ID, Protocolo;
    QString versao;
    TdfTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0, cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto;
    QString XML_ProcInutNFe;
    QString NomeArquivo;

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString ResumoRetorno() override;
    QString PrefixoArquivo() override;

private:
    QString justificativa_;
};

} // namespace nvx::nfe
