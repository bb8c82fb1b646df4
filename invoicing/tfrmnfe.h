#pragma once
// The NF-e/NFC-e issuing service "Nota Fiscal Eletrônica": a hidden form created once
// at start-up and kept for the run, owning the fiscal component; it configures the
// component for each operation, issues the document files the invoicing screens
// prepared, checks the state's service and resends what was issued in contingency.
// Its history window (Memo, "&Histórico", "Sair") serves the XML import.
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"
#include "platform/db/query.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nvx::nfe {
class TNvNFe;
}

namespace nvx::invoicing {

struct ArgumentosNFe;
class ConfiguracaoNFe;
struct ImpressaoNFe;
class EmissaoNFe;
struct TemposServicoNFe;
struct LeituraItens;

class TFrmNFE : public core::TFrmBase {
public:
    explicit TFrmNFE(QWidget* parent = nullptr);
    ~TFrmNFE() override;

    void FormCreate();

    // Prepares the component for one operation of the document kind `TpNF` ("NE"
    // NF-e, anything else NFC-e) with the month folder of `vData`. Raises with a
    // Portuguese message (a folder that cannot be used or created, a sealed
    // password this workstation cannot open, an unknown state).
    void ConfiguraNFe(const QString& TpNF, const QString& Operacao, const QDate& vData);
    // The folders for `vData` (caminhoXML); raises as ConfiguraNFe does.
    void DefineCaminho(const QDate& vData);

    // Builds the document of the operation the invoicing screen prepared (its order
    // buffers and the arguments) and writes it unsigned into its month folder:
    // answers the file's full path, or an error text beginning "Erro". The
    // document stays item 0 of the component's list.
    QString CriarXML(const ArgumentosNFe& a);

    // Issues the file `XML` written for the document: true when authorised,
    // simulated (homologation only), issued on security forms or off line; the
    // outcome in MsgMotivo and MsgRetorno.
    bool EmitirNFe(const QString& TpNF, const QString& XML, const QString& vOP);
    bool EnviarNFe(const QString& TpNF, const QString& XML, const QString& vOP);
    // Whether the state's service for the kind is in operation (through the
    // contingency service of FormaEmissao when one is chosen); a failure is shown.
    bool StatusServicoNFe(const QString& TpNF);
    // The authorisation of the loaded document recovered by consulting its key.
    bool RecuperaNFe(const QString& XML);
    // Sends every NFC-e issued off line and then every NF-e issued on security
    // forms, each under its row lock, with the progress window.
    bool EnviarNFCeOffLine();

    // Printing, PDF and e-mail of the documents. The rendering and printer are
    // chosen by AtivarImpressora at every configuration; the others print on them.

    // Links the rendering of the kind (`TpNF` "NE", "NC", or "CE" for a SAT coupon)
    // and operation to the component and prepares its printer; true when ready.
    bool AtivarImpressora(const QString& TpNF, const QString& Operacao);
    // Prints the document whose full path is `XML` (marked cancelled with
    // `Cancelada`); the PDF variant writes it beside the XML instead.
    bool ImprimirNFe(const QString& TpNF, const QString& XML, bool Cancelada = false);
    bool CriarPDF(const QString& TpNF, const QString& XML);
    // The print of an event: `Acao` "Imprimir" prints and writes the PDF,
    // "GravarPDF" only writes it; `TpEvento` "Carta" or "Cancelamento"; `XML` the
    // event's base name (key + sequence + "-CCE", or key + "-Canc") in the month
    // folder of `DtEmissao`.
    bool ImprimeEvento(const QString& Acao, const QString& TpEvento, const QString& XML, const QDate& DtEmissao);
    // The cancellation receipt of an NFC-e on the receipt printer (48 columns).
    void ImprimeCupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed,
                              const QString& Chave, const QString& nProt);
    // Mails XML and PDF of a document (`XML` full path); true only when the
    // message was sent. Without MostraMsg nothing is shown.
    bool EnviarEmail(const QString& TpNF, const QString& XML, const QString& email, const QString& NF,
                     const QString& Serie, const QString& EmailTransp, const QString& Nome, const QString& FJ);
    // Mails a correction letter: `XML` its base name, `Arq` the full path of its
    // files without extension.
    bool EmailCarta(const QString& XML, const QString& Arq, const QString& email, const QString& NF,
                    const QString& Serie, const QString& Correcao, const QString& Nome, const QDate& DtEmissao);
    // Mails a cancellation: `XML` the document's key (or the event's base name).
    bool EmailCanc(const QString& XML, const QString& email, const QString& NF, const QString& Serie,
                   const QString& Nome, const QDate& DtEmissao);
    // Uploads the XML of a web-shop sale for the carrier.
    void UploadXMLNFe(const QString& XML);

    // The changes to issued documents. The two events raise with the Portuguese
    // message of the failure (nothing renamed); on success their XML and PDF are
    // left under the event's base name in the month folder.
    // A correction letter (sequence `nSeq`, 1..20) for the NF-e file `XML` (key + "-nfe.xml").
    bool EvCartaCorrecao(const QString& XML, const QString& NF, const QString& nSeq, const QString& Correcao);
    // The cancellation of the NF-e or NFC-e `XML` of order `NPed`.
    bool EvCancelaNFe(int NPed, const QString& XML, const QString& NF, const QString& Motivo);
    // Voids NInicio..NFinal of the series at the authority, records each number in
    // NFINUTIL and moves the numbering forward; false after its message.
    bool InutilizarNFe(const QString& Emitente, const QString& Motivo, const QString& Serie, int Ano, int Modelo,
                       int NInicio, int NFinal);
    // The document's status at the authority as the screens store it ("Autorizada",
    // "Cancelada", "Inutilizada", "Denegada", "Inexistente", ...), or a text
    // beginning "Erro"; never raises.
    QString ConsultarNFe(const QDate& DtEmissao, const QString& XML, const QString& Rotina, const QString& Tpnf);
    // The word of an authority's status code; any code that says nothing about the
    // document answers "Erro - " + code + " " + MsgRetorno.
    static QString AchaStatusNfe(int Status, const QString& MsgRetorno);

    // The reading of the party's NF-e loaded as item 0 into the order's item buffer
    // (AuxPed), for operation `vOp` of party `vCF` (kind `vTipo`, person `vFJ`, state
    // `vUF`), goods for `vTipoUtilizacao` ("Comercial" for resale). ImportarXML shows
    // the history window around RotImpXML and keeps it open when something was
    // reported; both answer true when no item was reported.
    bool ImportarXML(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                     const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte);
    bool RotImpXML(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                   const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte);
    // One AuxPed row for item `Item` of the loaded document, with the product found
    // (`vNbook`; empty for none, "DUPLIC" for several, the matches in LvTp): answers
    // the quantity of `vQtde` still to place.
    int IncluiItemXML(const QString& vNbook, const QString& vISBN, const QString& vTitulo, const QString& vNSuppl,
                      const QString& vTipoUtilizacao, const QString& vOP, const QString& vUF, const QString& vFJ,
                      const QString& vCF, const QString& vTipo, bool Contribuinte, int Item, int vQtde, bool UsaCodFF);

    // The coupon loaded into the SAT component read the same way: products found by
    // code or EAN (the first of several), each quantity on one row, the coupon's
    // CSOSN as the CST, no IPI, PIS or COFINS.
    bool RotImpSAT(const QString& vOp, const QString& vCF, const QString& vTipo, const QString& vFJ,
                   const QString& vUF, const QString& vTipoUtilizacao, bool Contribuinte);
    static QString MontaPesqLvSAT(const QString& vEan, const QString& vProd, const QString& vCF, bool& UsaCodFF,
                                  QVariantMap& Parametros);
    int IncluiItemSAT(const QString& vNbook, const QString& vISBN, const QString& vTitulo, const QString& vNSuppl,
                      const QString& vTipoUtilizacao, const QString& vOP, const QString& vUF, const QString& vFJ,
                      const QString& vCF, const QString& vTipo, bool Contribuinte, int Item, int vQtde, bool UsaCodFF);

    // The catalog search of an incoming NF-e item (its EAN, its code, the party
    // `vCF`): the condition over the products aliased "l", its values in
    // `Parametros` by name; `UsaCodFF` when it searches the supplier's own code.
    static QString MontaPesqLv(const QString& vEan, const QString& vProd, const QString& vCF, bool& UsaCodFF,
                               QVariantMap& Parametros);
    // The number of the earlier invoice a description names after "NF ", or empty.
    static QString AchaNFAntEmitida(const QString& Descricao);
    // Whether the NCM is a book's (4901...) or the fiscal class of a product type.
    static bool AchaTpProd(const QString& vNCM);

    // The SAT hand-off. Waits up to 20 s, with the progress window, for the coupon
    // program to answer the invoice row of order `vNPed` (status 5): 8 prints the
    // receipt and settles the row at 0 (true, also when the receipt failed, after
    // saying so); 9 shows the reason (false); still 5 moves the row to 9 with the
    // communication text, only while it is still 5 (false). A row already at 0
    // answers true. Never raises for the coupon program's files.
    bool EmitirSAT(const QString& vNPed);
    // The receipt of the coupon file `XML` (full path) on the printer chosen for
    // "CE": the sale's, or with `Operacao` "Canc" the cancellation's of `XMLCanc`.
    // False when the printer is not ready or the printing failed; a file that
    // cannot be read raises (nfe::EConvertError).
    bool ImprimirSAT(const QString& XML, const QString& Operacao, const QString& XMLCanc = QString());
    // The coupon file "<prefixo><chave>.xml" of the workstation's SAT folder: in the
    // current month's folder, else in the month of `registro` (the sale's record)
    // when it is there; the current month's path when it is in neither.
    static QString ArquivoCupomSAT(const QString& chave, const QDate& registro,
                                   const QString& prefixo = QStringLiteral("AD"));

    // The renderings, receipt printer and SAT component of the run.
    ImpressaoNFe& Impressao() { return *impressao_; }

    void BtnOKClick();
    void BtnCancelarClick();

    // The waits of the web services of every operation.
    TemposServicoNFe& Tempos();

    std::unique_ptr<nfe::TNvNFe> NvNFe;
    db::Query QryNFiscal;
    db::Query QryDP;
    db::Query LvTp;
    db::Query Contador;

    QPlainTextEdit* Memo = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    QString caminhoXML;
    QString NFiscal;
    QString MsgMotivo;
    QString MsgRetorno;
    QString OBSXML;
    Currency TotalProd;
    Currency vImpostos;
    Currency vlDesc;
    bool MostraMsg = true;

    // The emission form the main window chose: "Normal", or the contingency service
    // "SVC-AN" or "SVC-RS" while the normal one is down; "Normal" at start.
    QString FormaEmissao = QStringLiteral("Normal");

private:
    void Conecta();
    EmissaoNFe NovaEmissao();
    // Writes one line into the component's trace log in the program folder.
    void Registra(const QString& texto);

    // The rendering linked to the component writes its PDFs into `pasta`, with the
    // installation's credit line.
    void AjustaRenderizacao(const QString& pasta);
    // The receipt printer prepared by the workstation's settings; its active state.
    bool PreparaImpressoraPos();
    // The item buffer emptied and opened for a reading of operation `vOp` for
    // `vTipoUtilizacao`, its counter at 0.
    void PreparaBufferItens(const QString& vOp, const QString& vTipoUtilizacao);
    // LvTp opened on the products of `condicao` with their types.
    void AbreLvTp(const QString& condicao, const QVariantMap& parametros);
    // Whether the product LvTp stands on lacks an entry CST of its type; the history
    // line written when it does.
    bool CadastroIncompleto();
    // The short name of a publisher, read once a reading.
    QString EditoraCurta(const QString& publisher);
    // Step 9 of an item's row: the document's CFOP for an item without product, the
    // document's turned to an entry for operation "B", otherwise the order engine's
    // (the product's facts from LvTp when `comProduto`).
    QString CFOPDoItem(const QString& nbook, bool comProduto, const QString& cfopDocumento, const QString& op,
                       const QString& fj, const QString& uf, const QString& uso, bool contribuinte, const QString& cst);
    // One line of the import's history: code (14), description (51), NCM or type (10)
    // and the problem.
    void Historico(const QString& codigo, const QString& descricao, const QString& tipo, const QString& erro);
    // One line into the history window and the trace log: why an operation failed.
    void RegistraFalha(const QString& texto);
    // The PDF of the loaded document written beside `XML`; its path, or empty.
    QString GravaPDFAoLado(const QString& XML);
    // The issue date of the document `XML`: the invoice row the screen positioned,
    // else its NFISCAL row, else today.
    QDate EmissaoDoDocumento(const QString& XML);

    std::unique_ptr<ConfiguracaoNFe> configuracao_;
    // What the reading of a document's items reads once.
    std::shared_ptr<LeituraItens> leitura_;
    std::unique_ptr<ImpressaoNFe> impressao_;
};

// The instance of the run (null before start-up creates it).
extern TFrmNFE* FrmNFE;

} // namespace nvx::invoicing
