#pragma once
// One document file signed, checked and sent to the state's service on a configured
// fiscal component, its outcome read into the two texts the invoice keeps, and the
// authorisation of a document whose answer was lost recovered by consulting its key.
#include <QString>

#include <functional>

namespace nvx::nfe {
class NotaFiscal;
class TNotasFiscais;
class TNvNFe;
}

namespace nvx::invoicing {

class EmissaoNFe {
public:
    // `pastaPrograma` with its final separator (the schema hint names its "Schemas").
    EmissaoNFe(nfe::TNvNFe& nfe, QString pastaPrograma);

    // Short outcome ("Autorizada", "Status: " + code, the failing step) and detail.
    QString MsgMotivo;
    QString MsgRetorno;
    // Announces each step before it runs (the marker DEBUGNFE.TXT); none when empty.
    std::function<void(const QString&)> Anuncia;

    // Security-form contingency: the document of `XML` loaded, signed, written back
    // to its file signed and checked against the schemas, without any call.
    bool EmiteFSDA(const QString& XML);
    // The normal path on a component configured for the document: load, sign, write
    // back, validate, the business rules for the sale operations "2", "I", "L", "N",
    // then (unless the NFC-e is off line) the send as batch `lote`.
    bool Envia(const QString& TpNF, const QString& XML, const QString& vOP, const QString& lote);
    // Sends the loaded document (the first of the list, read from `XML`) as batch
    // `lote` and writes it again with its protocol. Answers the status code the
    // service gave it, 0 when none came back (the texts then say why).
    int EnviaCarregado(const QString& XML, const QString& lote, bool sincrono);
    // Consults the loaded document's key; with a protocol in the answer the document
    // is written to `XML` with it and the answer is true.
    bool RecuperaNFe(const QString& XML);

    nfe::TNotasFiscais& Documentos();

    static bool Autorizada(int cStat) { return cStat == 100 || cStat == 150; }
    // Authorised or denied: the service's final word on the number.
    static bool Processada(int cStat);

private:
    void Passo(const QString& texto);
    // Raises as the service would for a certificate past its validity.
    void CertificadoNoPrazo();
    bool Carrega(const QString& XML);
    nfe::NotaFiscal& Nota();
    // The status code and message of the service's answer for the document; 0 when
    // the service gave none (a lost answer, a batch still in process).
    int Respondido(bool sincrono, QString& motivo);
    // The two texts for the service's status code.
    void Desfecho(int cStat, const QString& motivo);

    nfe::TNvNFe& nfe_;
    QString pastaPrograma_;
};

} // namespace nvx::invoicing
