#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace nvx::db {
class MemDataSet;
}
namespace nvx::nfe {
class TEventoNFe;
class TNFe;
class TNvDFeDANFeReport;
}
namespace nvx::report {
class ReportBand;
class ReportElement;
struct ReportContext;
}

namespace nvx::danfe {

class TNvDFeReport;
class TNvNFeDANFEClass;

// The datasets a DANFE report definition prints from, filled from one NF-e
// with the options of the DANFE component that owns them, and the changes made
// to named objects of the report while it prints.
//
// Eighteen in-memory tables, each under the name the definitions use, with
// fixed typed fields (a text longer than its field is cut). Sixteen are
// refilled for every document; Eventos is defined and filled for an event
// print, and Inutilizacao stays closed and empty. Every table holds only the
// current document's rows, and keeps them until the next fill.
//
//   TNvNFeFRClass fr(&danfe);
//   fr.SetNFe(&nota);
//   fr.CarregarDados();
//   for (const QString& nome : TNvNFeFRClass::NomesRegistro())
//       relatorio.registerDataSet(nome, fr.DataSet(nome));
//   relatorio.onBeforePrint = [&fr](auto& banda, auto* objeto, auto& ctx) {
//       fr.AjustarObjeto(banda, objeto, ctx);
//   };
class TNvNFeFRClass {
public:
    enum TTabela {
        Identificacao, Emitente, Destinatario, LocalRetirada, LocalEntrega, DadosProdutos, CalculoImposto,
        ISSQN, Transportador, Veiculo, Volumes, Fatura, Duplicatas, Pagamento, InformacoesAdicionais,
        Parametros, Eventos, Inutilizacao, QuantidadeTabelas
    };

    // The owner must be a DANFE report (else ENvNFeException "AOwner deve ser
    // do tipo TNvDFeDANFeReport"); its options are read at every fill.
    explicit TNvNFeFRClass(TNvDFeReport* AOwner);
    ~TNvNFeFRClass();
    TNvNFeFRClass(const TNvNFeFRClass&) = delete;
    TNvNFeFRClass& operator=(const TNvNFeFRClass&) = delete;

    nfe::TNvDFeDANFeReport& DANFEClassOwner() const { return *owner_; }

    // The document being printed (not owned); none leaves only Parametros with values.
    const nfe::TNFe* NFe() const { return nfe_; }
    void SetNFe(const nfe::TNFe* NFe) { nfe_ = NFe; }

    // The events being printed (not owned), the rows of Eventos.
    const nfe::TEventoNFe* EventoNFe() const { return eventoNFe_; }
    void SetEventoNFe(const nfe::TEventoNFe* eventos) { eventoNFe_ = eventos; }

    // The watermark message appended to Parametros.Mensagem0.
    QString MarcaDaguaMSG;

    // The names of the tables in the order of TTabela, and in the order the
    // report registers them.
    static const QStringList& Nomes();
    static const QStringList& NomesRegistro();
    db::MemDataSet& Tabela(TTabela tabela) const { return *tabelas_.at(size_t(tabela)); }
    // The table of that name (any case); none for another name.
    db::MemDataSet* DataSet(const QString& nome) const;

    // Fills every table of the current document, in the order the rows depend
    // on one another: Parametros, Identificacao, Emitente, Destinatario,
    // DadosProdutos, CalculoImposto, Transportador, Veiculo, Volumes,
    // Duplicatas, ISSQN, LocalRetirada, LocalEntrega, Fatura, Pagamento,
    // InformacoesAdicionais. Each is emptied first.
    void CarregarDados();
    void CarregaParametros();
    void CarregaIdentificacao();
    void CarregaEmitente();
    // Reads the model back from Identificacao, so it follows it.
    void CarregaDestinatario();
    void CarregaLocalRetirada();
    void CarregaLocalEntrega();
    void CarregaDadosProdutos();
    void CarregaCalculoImposto();
    void CarregaISSQN();
    void CarregaTransportador();
    void CarregaVeiculo();
    void CarregaVolumes();
    void CarregaFatura();
    void CarregaDuplicatas();
    void CarregaPagamento();
    void CarregaInformacoesAdicionais();
    // Defines Eventos afresh and fills one row per event, in list order; the
    // correction text's line-break marker of the linked component's settings
    // becomes CR.
    void CarregaEventos();

    // The report's before-print hook: with a current document, shows or hides
    // the logo header ("PageHeader1" or "ReportTitle1" with "ImgLogo"), the
    // contingency and tax boxes ("Memo25", "ValorTributos",
    // "ChildContingenciaCabecalho", "ChildContingenciaIdentificacao") and puts
    // the NFC-e's QR code in a picture named "ImgQrCode…". The other objects
    // are found by name in the report of `ctx`; an absent one is skipped.
    void AjustarObjeto(report::ReportBand& banda, report::ReportElement* objeto, const report::ReportContext& ctx);

private:
    // The owner as an NF-e DANFE, for its own options; none for another DANFE.
    const TNvNFeDANFEClass* DanfeNFe() const;
    db::MemDataSet& Criar(TTabela tabela) const;
    QString TextoQRCode() const;

    nfe::TNvDFeDANFeReport* owner_;
    const nfe::TNFe* nfe_ = nullptr;
    const nfe::TEventoNFe* eventoNFe_ = nullptr;
    std::array<std::unique_ptr<db::MemDataSet>, QuantidadeTabelas> tabelas_;
};

} // namespace nvx::danfe
