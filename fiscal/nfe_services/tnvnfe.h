#pragma once
// The NF-e/NFC-e component: its settings, documents and printer, and the services
// the documents and the printers use without a web service: model word and
// namespace, status codes, the endpoint and schema views of the NF-e, the NFC-e
// QR code and consult address, and the contingency key.
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_services/tconfiguracoesnfe.h"
#include "fiscal/nfe_services/tnvdfe.h"
#include "platform/base/currency.h"

#include <functional>
#include <memory>

namespace nvx::nfe {

class TEventoNFe;
class TNFe;
class TNotasFiscais;
class TNvDFeDANFeReport;
class TWebServices;

class TNvNFe : public TNvDFe {
public:
    TNvNFe();
    ~TNvNFe() override;

    TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TNvDFe::Configuracoes()); }
    TNotasFiscais& NotasFiscais() { return *notasFiscais_; }
    TEventoNFe& EventoNFe() { return *eventoNFe_; }
    TWebServices& WebServices() { return *webServices_; }

    // Signs, validates and sends the loaded documents (at most 50) as batch ALote.
    bool Enviar(const QString& ALote, bool Sincrono = false);
    bool Enviar(qint64 ALote, bool Sincrono = false) { return Enviar(QString::number(ALote), Sincrono); }
    // Consults AChave, or every loaded document when it is empty.
    bool Consultar(const QString& AChave = QString(), bool AExtrairEventos = false);
    // Completes the loaded events (at most 20) from the loaded documents and sends them as batch idLote.
    bool EnviarEvento(int idLote);
    void ImprimirEvento();
    void ImprimirEventoPDF();

    // Expires when the component is destroyed: a call waiting in a nested event
    // loop checks it before it touches the component again.
    std::weak_ptr<void> Vida() const { return vida_; }

    // The associated printer (not owned). Setting it links both ways and frees
    // the previous printer of this component.
    TNvDFeDANFeReport* DANFE() const { return danfe_; }
    void SetDANFE(TNvDFeDANFeReport* printer);

    TStatusNvNFe Status() const { return status_; }
    // Raises OnStatusChange when the status changes.
    void SetStatus(TStatusNvNFe stNewStatus);
    std::function<void(TNvNFe&)> OnStatusChange;

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);

    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;
    // The request schema of a service name of the table; empty for any other name.
    QString SchemaDoServico(const QString& NomeServico) const override;

    // Whether the document goes to the authorisation service rather than the older reception.
    static bool EhAutorizacao(TdfVersaoDF AVersao, TdfModeloDF AModelo, int AUFCodigo);

    using TNvDFe::LerServicoDeParams;
    using TNvDFe::LerVersaoDeParams;
    // The endpoint of a service for the settings' state (or the contingency
    // authority), environment and layout version.
    void LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& SoapAction, QString& Servico,
                            QString& URL);
    // "4.00": the version of the service the table and the schema folder give.
    QString LerVersaoDeParams(TLayOut LayOutServico);

    // The schema file of a layout's request, or of an event, in the schema folder.
    QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
    QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

    static TdfVersaoQrCode AjustarVersaoQRCode(TdfVersaoQrCode AVersaoQRCode, TdfVersaoDF AVersaoXML);
    // The consult address printed on the NFC-e.
    QString GetURLConsultaNFCe(int CUF, TdfTipoAmbiente TipoAmbiente, double Versao);
    // The text of the NFC-e QR code, its hash made with the settings' CSC;
    // raises ENvNFeException when no CSC is set.
    QString GetURLQRCode(int CUF, TdfTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                         const QString& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                         Currency ValorTotalICMS, const QString& DigestValue, double Versao);
    // The 36-digit key printed on a document issued in contingency on paper.
    static QString GerarChaveContingencia(const TNFe& FNFe);

private:
    TNvDFeDANFeReport* danfe_ = nullptr;
    TStatusNvNFe status_ = stIdle;
    std::unique_ptr<TNotasFiscais> notasFiscais_;
    std::unique_ptr<TEventoNFe> eventoNFe_;
    std::unique_ptr<TWebServices> webServices_;
    std::shared_ptr<void> vida_ = std::make_shared<int>(0);
};

} // namespace nvx::nfe
