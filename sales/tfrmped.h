#pragma once
#include "core/forms/tfrmbase.h"
#include "core/principal/contextooperacao.h"
#include "sales/pedido/telapedido.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace nvx::core {
struct PresetTela;
class TFrmModRel;
}
namespace nvx::db {
class DataSetModel;
}

namespace nvx::sales {

// "Atendimento ao Cliente": the one screen on which every commercial operation is
// entered, configured at creation for the operation of the context and working on
// the shared order buffers of the data module.
class TFrmPed : public nvx::core::TFrmBase, public TelaPedido {
public:
    explicit TFrmPed(QWidget* parent = nullptr);
    ~TFrmPed() override;

    nvx::ui::Form& janela() override { return *this; }
    void ConfiguraTela() override;
    void DBFpgChange() override;
    void ChecaAutorizado(double sinal, double totalNF) override;
    void MostraTotais() override;
    void ItemIncluido() override;
    bool CalcPesoLiq() override;
    bool TemNegativo() override;
    bool Inclui_Lista(int numPed) override;
    bool ChecaIncSemEstoque() override;

    // Product entry: a code, ISBN, author or title, or one of the words LISTA, GERAR
    // and PEDIDO.
    void BtnPesqtitClick();
    // The item dialog for a new item ("Inclusão", after the inclusion checks) or for
    // the current item ("Alteração").
    void IncAltPed(const QString& operacao, const QString& tpprod, const QString& vNbook);
    void BtnAltClick();
    void BtnExcluirClick();
    void BtnDescClick();
    void GridTitleClick(int coluna);
    void DBParcChange();
    void DBParcExit();
    void BtnPesqClick();
    void Memo1Exit();
    // A general discount was given.
    bool DescGeral = false;

    // The customer of the order: checks, balances and defaults ("CHECAR" checks,
    // any other mode only shows); the "&Cliente" button; delivery address, student
    // and salesperson.
    bool SelecionaCli(const QString& modo) override;
    void BtnCFClick();
    bool SelEntrega() override;
    bool SelEntregaDe(const QString& tipo);
    void BtnAlunoClick();
    bool IncluiObsAluno() override;
    bool SelVendedor() override;
    void BtnVendedorClick();

    // The supplier or branch of the order ("&Fornec", "&Filial", with the branch orders
    // an outgoing transfer serves), the purchase lists a return to a supplier draws on
    // from the start date in DtLimite, and the copy of an earlier return order's items.
    void BtnFFClick();
    void BtnFilialClick();
    bool FiltraDevFF() override;
    bool FiltraDevSimbFF() override;
    void DtLimiteChange();
    bool BtnPedidoAnteriorClick() override;
    // Connects the components of this part; called once at creation.
    void ligaFornecedor();

    // Validation before a save, issue or print ("GravarPed", "GravarNF", "EmitirNF",
    // "EmitirPed"); the typed invoice totals against the computed ones; true, after
    // "Está faltando DI", when an import item lacks its declaration; the checks after
    // the sale's payment step (NFC-e payment codes, store credit, credit limit).
    bool ValidaPedido(const QString& acao) override;
    bool ValidaTotaisNF(bool NossaNF);
    bool FaltaDi();
    bool ConferePagamentoVenda();

    // "&Gravar": validates and records the order, without issuing a document; closes
    // the screen after an invoiced operation or a sent order. False when nothing was
    // recorded (the user was told why), and while a save runs or after one succeeded.
    bool BtnGravarClick() override;
    // The payment steps that validation runs: the sale's through TFrmFat, the
    // purchase's through TFrmFatFF; true when the dialog ended with OK.
    bool Faturamento();
    bool FatForn();
    // The order documents. "Imprimi&r": the saved order's document, after the print
    // dialog (page printer, reservations and supplier orders) or the printer check.
    void BtnImpClick();
    // Prints the order document of the saved order on the workstation's order printer
    // (vModImp): text pages, a receipt or a page report. False when it could not be
    // printed, after "O pedido <n> foi gravado, mas não foi possível imprimir: ...".
    bool ImpPed();
    // "Pedido (&Z)": posts the invoiced operation without a fiscal document and prints
    // its order document (EmitePedido); true when posted.
    bool BtnXClick() override;
    bool EmitePedido() override;
    // The index of the installed printer for the printer setting `vImp`: the last one
    // whose name contains it, else 0.
    static int SelImp(const QString& vImp);
    // Prints the shipping label of the saved order by the workstation's label model;
    // true when it printed, false for a model outside the table or after the message
    // of a print failure.
    bool ImpEtiq() override;
    // After the saved order was printed or e-mailed: asks whether it is to be
    // considered sent and marks it; true when marked.
    bool ConsideraEnviado() override;
    // "Exame", "&Devolver", "Pedidos" and "Reser&va" (by object name): the pending-items
    // dialog on the list of the button and the operation.
    bool BtnAuxClick(const QString& botao) override;
    // "&NFe", "N&FCe" and "&CF-e": validate for issuing, post the operation with its
    // invoice row and have the document built, authorised, printed and mailed.
    // True when the operation was posted, whether or not the document was authorised.
    bool BtnNFClick() override;
    void btnNFCeClick();
    void BtnCupomClick();
    bool EmiteNota(const QString& tpNF) override;
    // The SAT coupon: the sale validated for the coupon (validaSAT), posted with its
    // invoice row waiting for the coupon program (status 5) in one step, then handed
    // over (TFrmNFE::EmitirSAT); the screen closes once the sale is recorded.
    void SAT();
    // The checks of a SAT sale, each refusal told; true when it may be posted.
    virtual bool validaSAT();
    // "C&ompl": the invoice complement on the header, then the screen's copies of it.
    void BtnComplClick();
    // "&Email": the saved order or quote mailed to the party.
    void BtnEmailClick();
    // A saved supplier order straight into the on-line supplier's system, its stock
    // checked first and the order marked sent with the supplier's number.
    void EnviaPedidoCatavento();
    void EnviaPedidoInovacao();
    // After an invoiced sale: the offers to print its boletos and its shipping label.
    void EmailBoletoEtiqueta();

    void ConfiguraBotoesConsumidor();
    void BtnSairClick();
    // The presets of the command that opened the screen: its caption, public fields,
    // and columns of the header buffer.
    void AplicaPreset(const nvx::core::PresetTela& preset);

    // Top panel.
    QFrame* PnOrc;
    QPushButton *BtnCF, *BtnFF, *BtnFilial, *BtnAluno, *BtnVendedor, *BtnPesqtit;
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *TitEntrega, *LblEntrega, *LblSaldo, *LblCredCliente,
        *lblOP, *LblNPed, *lblData, *LblVendedor;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QRadioButton *RBInicio, *RBChave;
    // Items.
    QTableView* Grid;
    // Invoice panel.
    QFrame* PnNF;
    QLabel *LblFpg, *LblParc, *UltVd, *DtUltVd, *VlUltvd, *TQtde, *TBruto, *TIPI, *TOutros, *TLiq, *TNF, *LblNotaFF,
        *LblPedidoAnterior, *lblDtLimite;
    QComboBox* DBFpg;
    QLineEdit* DBParc;
    QSpinBox* UpDnParc;
    QPushButton *BtnCsg, *BtnPed, *BtnDev, *BtnRes, *BtnPedidoAnterior;
    QFrame* PnFF;
    QLineEdit* PedidoAnterior;
    QDateEdit* DtLimite;
    // Order panel.
    QGroupBox* PnPed;
    QPlainTextEdit* Memo1;
    QLabel *LblQtde, *LblTotal;
    // Button bar.
    QFrame* Panel2;
    QPushButton *BtnPesq, *BtnAlt, *BtnExcluir, *BtnDesc, *BtnCompl, *BtnImp, *BtnEmail, *BtnNF, *btnNFCe, *BtnCupom,
        *BtnX, *BtnGravar, *BtnSair;

protected:
    void formShow() override;
    // The page printer's two ways out for a report of ImpPed: printed on its printer
    // (`direto`) or shown in the viewer. A printer that does not take the job raises
    // FalhaImpressao.
    virtual void EnviaRelatorio(nvx::core::TFrmModRel& relatorio, bool direto);
    bool formCloseQuery() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void criaComponentes();
    void FormCreate();
    void configuraOperacao();
    void mostraParte();
    void ajustaColunas();
    void esvaziaBuffers();
    void ligaItens();
    void copiaPedido();
    bool inclusaoPermitida(const QString& nbook);
    void limpaEntrada();
    bool recusaCliente(const QString& modo);
    void carregaExame(const QString& onde, bool todasFiliais);
    void reconciliaItens(const QString& anterior);
    QString linhaAluno();
    // The student step of the validations: the student asked for a school-list order
    // without one (false when still none), the student's line added to the notes.
    bool passoAluno();
    // The shared expenses spread over the items, their taxes checked (with `confere`),
    // an empty CFOP and nature completed from the first item and the operation, and
    // the totals shown; false when the tax check refused.
    bool impostosDosItens(bool confere);
    void imprimeDocumento();
    void acrescentaNotas(const QStringList& linhas);
    QStringList notas() const;
    void notasDoPedidoEmitido();
    bool gravaAlteracaoDevolucao();
    bool gravaFaturado();
    bool gravaNaoFaturado();
    bool emiteDoBotao(QPushButton* botao, const QString& tpNF);
    // The print question of a posting the document service does not print (RotImpNFe
    // off): false after Cancel; otherwise `imprimir` tells whether the order document
    // is to be printed, its copies in QtCopias.
    bool perguntaImpressao(bool& imprimir);
    // The operation `nped` is recorded: nothing more is saved from this screen.
    void concluiGravacao(int nped);
    // Branches on databases of their own: the export file of the saved order (routine
    // 2 "Transferência de Saída" or 6 "Pedido de Filial") on the export screen, with the
    // destination branch and the invoice total.
    void abreExportacaoFilial(int rotina, const QString& processo, const QString& comando);
    // A transfer out to a branch: its export file, the first step after the posting.
    void ExportaTransfSaida(const QString& comando);

    // The operation context as creation read it; the header's number (vNPED) is read
    // and written in the live context.
    const nvx::core::ContextoOperacao operacao_;
    nvx::db::DataSetModel* modelo_ = nullptr;
    int colunaTitulo_ = 452;
    bool fechada_ = false;
    // The printer and copies of the print dialog of "Imprimi&r" (a supplier order on
    // the page printer); empty: the order printer setting.
    QString impressoraEscolhida_;
    int copiasEscolhidas_ = 0;
    // A save is running; a save succeeded (nothing more is saved from this screen).
    bool gravando_ = false;
    bool gravado_ = false;
};

} // namespace nvx::sales
