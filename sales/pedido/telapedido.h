#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace nvx::ui {
class Form;
}

namespace nvx::sales {

// What other screens see of the order screen "Atendimento ao Cliente": its fields,
// its public routines and the components they read or disable by name, so that they
// open and drive it without linking the screen itself.
//
// Opening it: write the operation context (Op, vTipoCF, vES, and vNPED 0 for a new
// operation), create it with CriaTelaPedido, set fields and fill the buffers, call
// ConfiguraTela, run it with executa and, after it closed, read gravarHabilitado(),
// numeroPedido() and the context's vNPED.
class TelaPedido {
public:
    virtual ~TelaPedido();
    TelaPedido(const TelaPedido&) = delete;
    TelaPedido& operator=(const TelaPedido&) = delete;

    // Fields of the order being entered (money in Currency).
    QString vOp;                          // operation code, empty for a name outside the table
    QString vCF;                          // party code; the consumer is "000001"
    QString vUF, vFJ = QStringLiteral("F"), vFPG = QStringLiteral("R$");
    int vParc = 1;
    QString vTpNF, vNF, vSerie, vOBSNF, vMoeda = QStringLiteral("R$");
    Currency vCambio = Currency::fromUnits(1);
    QString vNPedCli, XML, vChaveNFe, vOrigemNF, vTipoUtilizacao, vCFOP, vNatOP, vDtFat, vNomeArq, UFEmb, LocEmb;
    int vNSite = 0;
    int vNPedAnt = 0;
    // Above 0: the invoiced operation saved by EmitePedido takes the first free number
    // from this one up instead of the counter's next one (ArgumentosLancamento).
    int vNPedInicial = 0;
    QDate vDtEmissao;
    int QtCopias = 1;
    Currency vValorProdNF, vValorNF, vDescNF, vFreteNF, vSegNF, vAcessNF, BaseICMSNF, ICMSNF, BaseICMSSTNF, ICMSSTNF,
        IPINF;
    Currency vSaldo_Aberto, vSaldo_Exame, vCredCliente, vFaturamento_aPrazo, vSinal, vlTroco;
    bool Autorizado = false;
    bool Contribuinte = false;
    bool SimplesNacional = false;
    bool TravaAlteracao = false;
    bool TemLista = false;
    bool vBoleto = false, vPedEnviado = false, PrimPag = false;
    // What the caller records with a quote, reservation or supplier or branch order:
    // run by the save inside its transaction after the order was written, so that the
    // order and this step are kept together or not at all; it raises to refuse the save.
    std::function<void()> seguimentoNaoFaturado;
    // What the caller records with an invoiced operation (the marking of what the sale
    // came from): run by the posting inside its transaction after the screen's own
    // follow-up steps, so that the sale and this step commit together or not at all;
    // it raises (RecusaLancamento for a refusal told as it is) to undo the sale. A
    // failure is named by `etapaSeguimentoFaturado`.
    std::function<void()> seguimentoFaturado;
    QString etapaSeguimentoFaturado;

    // The screen itself: caption, modal run, components by name (EdtCod, Grid, DBFpg,
    // BtnGravar, LblNPed, ...).
    virtual nvx::ui::Form& janela() = 0;
    QString caption() const;
    void setCaption(const QString& caption);
    int executa();
    QWidget* componente(const QString& nome) const;
    // "&Gravar" still enabled: nothing was saved.
    bool gravarHabilitado() const;
    // The number shown in LblNPed ("Gerar" until saved).
    QString numeroPedido() const;

    // Arranges the screen from the buffers; openers call it after changing them.
    virtual void ConfiguraTela() = 0;
    // Applies the chosen payment form.
    virtual void DBFpgChange() = 0;
    // Locks the payment when the down payment covers the invoice total.
    virtual void ChecaAutorizado(double sinal, double totalNF) = 0;
    // Shows the header buffer's totals.
    virtual void MostraTotais() = 0;
    // After a search screen added the current AuxPed row to the order.
    virtual void ItemIncluido() = 0;

    // Routines built with the rest of the order screen; until then each shows the
    // placeholder naming it and answers false.
    virtual bool SelecionaCli(const QString& modo);
    virtual bool CalcPesoLiq();
    virtual bool TemNegativo();
    virtual bool Inclui_Lista(int numPed);
    virtual bool ChecaIncSemEstoque();
    virtual bool FiltraDevFF();
    virtual bool FiltraDevSimbFF();
    virtual bool SelEntrega();
    virtual bool SelVendedor();
    virtual bool IncluiObsAluno();
    virtual bool ValidaPedido(const QString& acao);
    virtual bool BtnGravarClick();
    virtual bool ConsideraEnviado();
    virtual bool EmiteNota(const QString& tpNF);
    virtual bool BtnNFClick();
    virtual bool EmitePedido();
    virtual bool BtnXClick();
    virtual bool BtnAuxClick(const QString& botao);
    virtual bool BtnPedidoAnteriorClick();
    virtual bool ImpEtiq();

protected:
    TelaPedido();
    // The placeholder of a routine not built yet; false.
    static bool pendente(const char* rotina);
};

// Creates the order screen with `parent` as its parent window (the caller frees it,
// before the parent). Null, after a message, while another order screen is open or
// when the sales library did not register its screen.
using FabricaTelaPedido = std::function<std::unique_ptr<TelaPedido>(QWidget* parent)>;
void registraFabricaTelaPedido(FabricaTelaPedido fabrica);
std::unique_ptr<TelaPedido> CriaTelaPedido(QWidget* parent = nullptr);
// The order screen that is open; null when none.
TelaPedido* TelaPedidoAberta();

// The order screen over `parent` on a new purchase from the supplier `fornecedor`,
// dated today by the server, with the items `preenche` writes into AuxPed, each added
// to the header. The operation context (Op "Compra", vTipoCF "FF", vES "E", vNPED 0)
// is the caller's. True when the user saved the order; false when not, or when the
// screen could not open (after its message).
bool AbrePedidoDeCompra(QWidget* parent, const QString& fornecedor,
                        const std::function<void(const std::function<void()>& itemIncluido)>& preenche);

} // namespace nvx::sales
