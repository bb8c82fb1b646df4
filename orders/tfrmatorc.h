#pragma once
#include "core/forms/tfrmbase.h"
#include "orders/resultadoorcamento.h"

#include <QDateTime>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QFrame;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

class ModeloResultado;
struct GravacaoResultado;

// "Resultado de Orçamento/Licitação": the items of one quote or bid with what the
// shop can deliver of each now, against its stock and the older orders waiting for
// the same books. In quote mode the user marks what the customer accepted; in order
// mode (the quote recorded as an order, finished or cancelled) the screen follows
// the order: its views, the queue jump and the actions of the following steps.
class TFrmAtOrc : public nvx::core::TFrmBase {
public:
    explicit TFrmAtOrc(const CabecalhoOrcamento& cabecalho, QWidget* parent = nullptr);
    ~TFrmAtOrc() override;

    // The controls of order mode, as the opener sets them for a quote whose status
    // is "P", "F" or "C" (or recording sets them in place, with its own caption).
    void ModoPedido(const QString& titulo = QStringLiteral("Acompanhamento de Pedido de Cliente"));
    // Shows the down payment received (hidden labels when there is none).
    void MostraSinal(Currency sinal);

    // Marks or unmarks the current row (quote mode).
    void Marcar();
    void BtnMTodosClick();
    void BtnFuraFilaClick();
    void VisAtOrcClick();
    // The counters into the foot labels; "&Frete" only for a quote not from the web
    // shop of which nothing was invoiced.
    void MostraTotais();
    // The order-mode arrangement of the list.
    void ConfiguraTelaPedido();
    // "&Gravar": the quote recorded as the customer's order (quote mode).
    void BtnGravarClick();
    // "&Faturar": the available marked items into a sale on the order screen.
    void BtnFatClick();
    // "&Não Atend": the current item written off as not served, with its reason; on an
    // item already written off, reserved again.
    void BtnNatClick();
    // "&Imprimir": the position printed as a report, or on the receipt printer.
    void BtnImpClick();
    // The short quote on the receipt printer; refused on fewer than 44 columns.
    void ImpMini_Orc();
    // "&Email": the position e-mailed to the customer.
    void BtnEmailClick();
    // The rows shown, one per run of the same product, into AUXPEDFF for the e-mail.
    void PreencheAxPedFF();

    // The side actions on the quote header: the notes written when the memo is left
    // changed; the customer registry with the delivery address it chose; the freight
    // dialog; the history of the current row's product.
    void Memo1Exit();
    void BtnCFClick();
    void BtnFreteClick();
    void BtnFichaLvClick();

    bool EmModoPedido() const { return modoPedido_; }
    ResultadoOrcamento& Resultado() { return resultado_; }

    QString vCF;
    QString vDtPed;
    QString vTipoEnv;
    Currency vFrete, vAcess;
    QString vTransp;
    Currency vSinal;
    int vParc = 0;
    QString vFPG;
    QString vAutoriza;
    QDateTime vDtAutoriza;
    int vNPed = 0;
    Currency VlEstornoParcial;

    QLabel *NomeCliente, *EndCliente, *Contato, *NOrc, *LblEntregaT, *LblEntrega, *LblDtAutoriza, *nnvfair;
    QFrame* PainelSite;
    QLabel *NSITE, *FPG, *NDOCTO, *COMPL, *VALIDADE, *STATUS, *AUTORIZACAO, *Transp;
    QTableView* DBGrid1;
    QLabel *Total, *Qtde, *Vendido, *VlVendido, *Faturar, *VlFaturar, *Res, *VlRes, *Nat, *VlNat, *Frete, *vlAcess;
    QLabel *LblSinalT, *LblSinal, *LblFpgT, *LblFpg;
    QLabel* Lblvis;
    nvx::core::GrupoRadio* VisAtOrc;
    QPlainTextEdit* Memo1;
    QPushButton *BtnMTodos, *BtnGravar, *BtnFat, *BtnNat, *BtnImp, *BtnFuraFila, *BtnEmail, *BtnFichaLv, *BtnCF,
        *BtnFrete, *BtnSair;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void monta();
    void mostraCabecalho();
    void mostraSite();
    void mostraLista(const std::vector<int>& linhas);
    // Asks what recording needs (down payment, web-shop authorisation); false when the
    // user gave up or was refused.
    bool perguntaPagamento(GravacaoResultado& g);
    void passaAModoPedido();
    // The available marked items into the item buffer; how many.
    int preparaVenda();
    void naoAtende(int k);
    // The rows printed or sent: the current view in order mode, all in quote mode.
    std::vector<int> linhasMostradas() const;
    // The view's suffix for the report title and the e-mail description.
    QString sufixoVisao(bool email) const;
    // "Sinal: ...  Forma Pgto: ..." with the balance when the quote has no payment document.
    QString linhaSinal(const char* separador) const;
    void reservaDeNovo(int k);
    // A header write's outcome: on false (the quote changed at another workstation),
    // says so; the caller then changes nothing on the screen.
    bool cabecalhoGravado(bool gravou);

    CabecalhoOrcamento cab_;
    ResultadoOrcamento resultado_;
    ModeloResultado* modelo_ = nullptr;
    bool modoPedido_ = false;
    // Recording runs once per screen.
    bool gravado_ = false;
    // A sale invoiced while the screen was open, with its invoice.
    bool vendeu_ = false;
    QString nfVenda_, serieVenda_, tpnfVenda_;
    // The not-served reasons given while the screen was open ("E", "C" or "A").
    QString motivos_;
    // The notes as the memo showed them last (read or written).
    QString obsMostrada_;
};

// Opens the result screen of quote `nped`: reads its header and down payment, shows
// the screen modally and answers the value written off as not served while it was
// open (VlEstornoParcial). Nothing when there is no such quote.
Currency AbreResultadoOrcamento(int nped, QWidget* parent = nullptr);

} // namespace nvx::orders
