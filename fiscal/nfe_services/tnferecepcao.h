#pragma once
// The sending of a batch of signed documents for authorisation: the receipt
// of an asynchronous batch, or the protocol of a synchronous one.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_services/tnfewebservice.h"

namespace nvx::nfe {

class TNotasFiscais;

class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TNvNFe& nfe, TNotasFiscais& notas);
    void Clear() override;

    QString Lote() const { return lote_.trimmed(); }
    // 1 to 15 digits: the batch number names the request and reply files.
    void SetLote(const QString& valor);
    QString Recibo() const { return recibo_.trimmed(); }

    bool Sincrono = false;
    QString versao;
    TdfTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto;
    int TMed = 0;
    QString Protocolo;

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString ResumoRetorno() override;
    QString PrefixoArquivo() override;

private:
    bool TratarSincrono(const QString& texto);

    TNotasFiscais& notas_;
    QString lote_, recibo_;
    double versaoLote_ = 4.0;
    QString chNFe_;
    int cStatProtocolo_ = 0;
    QString xMotivoProtocolo_;
};

// The largest enviNFe message the authority takes, in characters.
inline constexpr qsizetype TamanhoMaximoLote = 512000;

} // namespace nvx::nfe
