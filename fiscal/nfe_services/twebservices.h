#pragma once
#include "fiscal/nfe_services/componenteencerrado.h"
// The service objects of the NF-e component, one per service, and the two
// driven calls: the authorisation of a batch (with its result query) and the
// voiding of a number range.
#include "fiscal/nfe_model/envdfeexception.h"

#include <QString>

#include <functional>
#include <memory>

namespace nvx::nfe {

class TNFeConsulta;
class TNFeEnvEvento;
class TNFeInutilizacao;
class TNFeRecepcao;
class TNFeRetRecepcao;
class TNFeStatusServico;
class TNvNFe;

class TWebServices {
public:
    explicit TWebServices(TNvNFe& nfe);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TNvNFe& NvNFe() { return nfe_; }
    TNFeStatusServico& StatusServico() { return *status_; }
    TNFeRecepcao& Enviar() { return *enviar_; }
    TNFeRetRecepcao& Retorno() { return *retorno_; }
    TNFeConsulta& Consulta() { return *consulta_; }
    TNFeInutilizacao& Inutilizacao() { return *inutilizacao_; }
    TNFeEnvEvento& EnvEvento() { return *envEvento_; }

    // Sends the loaded documents as batch `lote`; an asynchronous batch, or a
    // synchronous one the authority took for later, is then queried. Raises
    // with the reply's reason when the documents were not authorised.
    bool Envia(const QString& lote, bool sincrono);
    bool Envia(qint64 lote, bool sincrono) { return Envia(QString::number(lote), sincrono); }
    // Voids the range; raises on any answer but 102.
    void Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

    // Waits the milliseconds without freezing the program: a nested event
    // loop with a timer and the busy cursor. Tests put a recorder here.
    std::function<void(int milissegundos)> Aguardar;

private:
    TNvNFe& nfe_;
    std::unique_ptr<TNFeStatusServico> status_;
    std::unique_ptr<TNFeRecepcao> enviar_;
    std::unique_ptr<TNFeRetRecepcao> retorno_;
    std::unique_ptr<TNFeConsulta> consulta_;
    std::unique_ptr<TNFeInutilizacao> inutilizacao_;
    std::unique_ptr<TNFeEnvEvento> envEvento_;
};


// The program's wait: the event loop keeps running (windows are painted) with
// the busy cursor on, until the time has passed.
void AguardarSemCongelar(int milissegundos);

} // namespace nvx::nfe
