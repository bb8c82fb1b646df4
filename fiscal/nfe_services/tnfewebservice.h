#pragma once
// The NF-e services of layout 4.00 over the SOAP base: the endpoint from the
// component's table, no SOAP header, the component's status kept in step with
// the call, and the reading of a reply.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_services/ssltipos.h"
#include "fiscal/nfe_services/tdfewebservice.h"

#include <QStringList>

namespace nvx::nfe {

class NotaFiscal;
class TConfiguracoesNFe;
class TNotasFiscais;
class TNvNFe;
class TWebServicesConf;

// The service's row of the table of layout 4.00.
struct DefinicaoServicoNFe {
    const char* classe;
    const char* wsdl; // appended to the namespace + "/wsdl/"
    const char* acao; // appended to the service namespace
    QStringList resultados; // result elements, in the order tried
};

class TNFeWebService : public TDFeWebService {
public:
    TNFeWebService(TNvNFe& nfe, const DefinicaoServicoNFe& definicao);

    void Clear() override;
    // The model of a valid key of the NF-e or the NFC-e; else the settings' model.
    TdfModeloDF ModeloDoDocumento(const QString& chave);

    TStatusNvNFe Status = stIdle;
    TLayOut Layout = LayNfeStatusServico;

protected:
    void PrepararServico() override;
    void EncerrarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    QString GerarVersaoDadosSoap() override;

    // Looks the endpoint of Layout up and sets URL, Servico, SoapAction and VersaoServico.
    void LerEndpoint(TdfModeloDF modelo, const QString& uf, TdfTipoAmbiente ambiente, double versao);
    // The endpoint of a batch: the first document's model and state (the
    // settings' without documents); a document of another environment than the
    // settings' raises. cUF receives the state code.
    void LerEndpointDoLote(TNotasFiscais& notas, double versao, int& cUF);
    // The layout version of the first document, else the settings'.
    double VersaoDoLote(TNotasFiscais& notas);
    // "SVC-AN" or "SVC-RS" in contingency, else the state given.
    QString ChaveUF(const QString& uf);
    // RetWS from the first result element present, required and well formed;
    // returns it decoded for the readers.
    QString LerResposta();
    // A reply that the reader could not read.
    [[noreturn]] void RespostaInvalida();
    // The protNFe elements of RetWS as received, before any decoding.
    QStringList ProtocolosRecebidos() const;
    // The fields of a protocol that go into a document's protocol record.
    struct Protocolo {
        TdfTipoAmbiente tpAmb;
        QString verAplic, chNFe;
        double dhRecbto;
        QString nProt, digVal;
        int cStat;
        QString xMotivo;
        int cMsg;
        QString xMsg;
    };
    // Raises when the settings ask and the protocol's digest differs from the
    // document's (`semCaixa`: compared in capitals, and skipped without a document digest).
    void ConferirDigest(NotaFiscal& nota, const QString& digVal, bool semCaixa);
    void CopiarProtocolo(NotaFiscal& nota, const Protocolo& p);
    // Replaces the document's XML by the nfeProc of the NFe element of `origem`
    // when that can be built; the document's XML stays otherwise.
    void MontarNFeProc(NotaFiscal& nota, const QByteArray& origem, const QString& protocolo, const QString& versao);
    // Rewrites the document's existing file and writes it under its standard name.
    void SalvarDocumento(NotaFiscal& nota);

    TConfiguracoesNFe& ConfNFe();
    TWebServicesConf& WS();

    TNvNFe& nfe_;

private:
    const DefinicaoServicoNFe& definicao_;
    TSSLType sslAnterior_ = LT_all;
    QString headerAnterior_;
};

// "DD/MM/YYYY hh:nn:ss"; empty for the zero date-time when `vazioSeZero`.
QString DataHoraResumo(double dataHora, bool vazioSeZero = true);

} // namespace nvx::nfe
