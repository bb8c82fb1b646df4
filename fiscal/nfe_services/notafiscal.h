#pragma once
// One document of the NF-e component: its model, the writer and reader bound to
// it, its current and signed XML, the texts of its last failures and its file name.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/tnfer.h"
#include "fiscal/nfe_model/tnfew.h"

#include <QByteArray>
#include <QString>

namespace nvx::nfe {

class TNotasFiscais;
class TNvDFeDANFeReport;
class TNvNFe;

class NotaFiscal {
public:
    // A new document with the component's model, version, environment and
    // emission type, an outgoing sale paid at sight and Brazilian addresses.
    explicit NotaFiscal(TNotasFiscais& colecao);
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe& NFe() { return nfe_; }
    const TNFe& NFe() const { return nfe_; }

    // The XML is kept as UTF-8 bytes behind a UTF-8 declaration (XMLEmUTF8);
    // a text holding a signature is the signed XML too.
    const QByteArray& XMLOriginal() const { return xmlOriginal_; }
    const QByteArray& XML() const { return xmlOriginal_; }
    void SetXMLOriginal(const QString& texto);
    // Signs the document first when there is no signed XML yet.
    const QByteArray& XMLAssinado();

    // The writer's alerts of the last generation, each ended by CR LF.
    const QString& Alertas() const { return alertas_; }
    const QString& ErroValidacao() const { return erroValidacao_; }
    const QString& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
    const QString& ErroRegrasdeNegocios() const { return erroRegrasdeNegocios_; }

    // Full name of the document's file; empty until loaded from or saved to a file.
    const QString& NomeArq() const { return nomeArq_; }
    void SetNomeArq(const QString& nome) { nomeArq_ = nome; }

    bool Confirmada() const;
    bool Processada() const;
    int cStat() const { return nfe_.procNFe.cStat; }
    QString Msg() const { return nfe_.procNFe.xMotivo; }
    // The access key: the digits of infNFe.ID.
    QString NumID() const;

    // Writes the XML from the model with the component's settings; a changed
    // key renames NomeArq in its folder.
    QByteArray GerarXML();
    // Checks the certificate's CNPJ, signs, reads the signature values back and,
    // for an NFC-e, adds the QR code and consult address; saves when the settings ask.
    void Assinar();
    // Checks the signed (or current) XML against the schema; raises ENvNFeException on failure.
    void Validar();
    // The schema file Validar checks the document against.
    QString ArquivoSchema();
    bool ValidarRegrasdeNegocios();
    // Reads the text into the model; true, or the reader's exception.
    bool LerXML(const QString& texto);
    bool GravarXML(const QString& NomeArquivo = QString(), const QString& PathArquivo = QString());
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());

    void Imprimir();
    void ImprimirPDF();

private:
    void ArmazenarXML(const QByteArray& xml);
    QString NomeArquivoPadrao() const;
    QString PastaArquivoPadrao();
    // The component's printer; raises when it has none.
    TNvDFeDANFeReport& Impressora();

    TNvNFe& componente_;
    TNFe nfe_;
    TNFeW escritor_;
    TNFeR leitor_;
    QByteArray xmlOriginal_;
    QByteArray xmlAssinado_;
    QString alertas_;
    QString erroValidacao_;
    QString erroValidacaoCompleto_;
    QString erroRegrasdeNegocios_;
    QString nomeArq_;
};

} // namespace nvx::nfe
