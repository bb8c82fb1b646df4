#pragma once
// The result query of an asynchronous batch: asked with the receipt until the
// batch is processed, then each protocol applied to its loaded document.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_services/respostasnfe.h"
#include "fiscal/nfe_services/tnfewebservice.h"

#include <memory>

namespace nvx::nfe {

class TNotasFiscais;

class TNFeRetRecepcao : public TNFeWebService {
public:
    TNFeRetRecepcao(TNvNFe& nfe, TNotasFiscais& notas);
    // Also withdraws from the loaded documents the protocols of the previous reply.
    void Clear() override;
    // The first wait, then one query and, while the batch is in process, up to
    // Tentativas more after the interval; the protocols of a processed batch.
    bool Executar() override;

    QString Recibo() const { return recibo_.trimmed(); }
    void SetRecibo(const QString& valor) { recibo_ = valor; }

    QString Protocolo, ChaveNFe;
    QString versao;
    TdfTipoAmbiente TpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0, cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    TRetConsReciDFe& NFeRetorno() { return *retorno_; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    QString ResumoRetorno() override;
    QString PrefixoArquivo() override;

private:
    bool AplicarProtocolos();

    TNotasFiscais& notas_;
    QString recibo_;
    double versaoLote_ = 4.0;
    std::unique_ptr<TRetConsReciDFe> retorno_;
    QStringList recebidos_;
};

} // namespace nvx::nfe
