#pragma once
// The protocol consult of one document by its access key, bringing a loaded
// copy of the document and its file up to date.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/tnfewebservice.h"

#include <memory>

namespace nvx::nfe {

class TNotasFiscais;

class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TNvNFe& nfe, TNotasFiscais& notas);
    void Clear() override;

    const QString& NFeChave() const { return chave_; }
    // Stores the key's 44 digits; an invalid key raises.
    void SetNFeChave(const QString& valor);

    bool ExtrairEventos = false;
    QString Protocolo;
    TDateTime DhRecbto;
    QString XMotivo, versao;
    TdfTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0, cUF = 0;
    QString RetNFeDFe;
    TProcNFe& protNFe() { return *protNFe_; }
    TRetCancNFe& retCancNFe() { return *retCancNFe_; }
    TRetEventoNFeCollection& procEventoNFe() { return *procEventoNFe_; }

protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString ResumoRetorno() override;
    QString PrefixoArquivo() override;

private:
    void AtualizarDocumento(NotaFiscal& nota, const TRetConsSitNFe& r, const QString& protRecebido);

    TNotasFiscais& notas_;
    QString chave_;
    std::unique_ptr<TProcNFe> protNFe_;
    std::unique_ptr<TRetCancNFe> retCancNFe_;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe_;
};

} // namespace nvx::nfe
