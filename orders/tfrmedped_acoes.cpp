// The maintenance verbs of the order list on the order screen, the cancellation with
// its reversals and the down payment of a customer's open quotes.
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/sinalorc.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "orders/cancelamento.h"
#include "orders/operacaovenda.h"
#include "orders/sinalorcamentos.h"
#include "orders/tfrmedped.h"
#include "orders/vendadireta.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace nvx::orders {

using nvx::core::contexto;
using nvx::core::DM;

namespace {

// Keeps double clicks and keys away from the item grid of a locked order screen.
class TravaGrade : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true ends the event at this filter and false lets it through, so single clicks
        // and wheel scrolling still work on the locked grid.
        return e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::KeyPress;
    }
};

// Controls are looked up by name at run time, and a name the screen does not have is skipped
// without an error. After a control is renamed on the order screen, its entry in these lists must
// follow, or it stays enabled.
void desabilita(sales::TelaPedido& tela, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (QWidget* w = tela.componente(QString::fromLatin1(n)))
            w->setEnabled(false);
}

// The cast yields null both for an absent control and for one that is not a label, and in either
// case the text is dropped silently.
void mostraTexto(sales::TelaPedido& tela, const char* nome, const QString& texto)
{
    if (auto* l = qobject_cast<QLabel*>(tela.componente(QString::fromLatin1(nome))))
        l->setText(texto);
}

} // namespace

// Common end of adding, altering and copying. The order number comes back through the context's
// `vNPED`, so a caller sets it beforehand to the order to fall back on, or to 0 when there is
// none. The refresh is "Rotina", so a leftover name or school criterion cannot hide the order just
// recorded.
void TFrmEdPed::depoisDaTela()
{
    if (DM->AuxPed.active())
        DM->AuxPed.close();
    // Read before it is zeroed below. With 1234 the number field shows "1234" and the list is
    // refreshed on it; with 0 the field is emptied and the other criteria decide.
    const int nped = contexto().vNPED;
    EdtPesquisa->setText(nped >= 1 ? QString::number(nped) : QString());
    contexto().vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
}

void TFrmEdPed::BtnIncluirClick()
{
    // Incluir keeps whatever rows the buffer holds, because the product search hands over its
    // items that way. The button has to empty it first, or rows left from earlier work would enter
    // the new order.
    if (DM->AuxPed.active())
        DM->AuxPed.emptyDataSet();
    contexto().vNPED = 0;
    Incluir();
}

void TFrmEdPed::Incluir()
{
    {
        std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
        if (!tela)
            return;
        tela->vDtEmissao = Bib::DataHoraServidor().date();
        // The header buffer is prepared before the loop below, which adds the items to it one call
        // per row. SomaItemAuxCtr takes no argument, so the loop has to move the buffer's cursor
        // for it. Only then is the screen configured and run.
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(OperacaoCodigo(), QString(), QStringLiteral("C"));
        // Items the product search chose are already in the buffer.
        if (DM->AuxPed.active())
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                sales::SomaItemAuxCtr();
        tela->ConfiguraTela();
        tela->executa();
    }
    // The inner block has ended by now, so the order screen is destroyed before its item buffer is
    // closed. When the screen could not be created, the early return skips this step and the list
    // stays as it was.
    depoisDaTela();
}

// Shared by altering and by viewing a quote. Header and items are loaded before the screen is
// configured, and the labels are written after it. Null means that the screen was not created or
// the header did not load; in the second case the item buffer is already open, and the callers
// close it.
std::unique_ptr<sales::TelaPedido> TFrmEdPed::abrePedidoGravado(int nped)
{
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return tela;
    DM->AuxPed.createDataSet();
    if (!sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::EdPed))
        return nullptr;
    sales::CarregaAuxPed(OperacaoCodigo(), QStringLiteral("A"), sales::OrigemItens::Pedido(TabelaItens().toLower(), nped),
                         sales::FinalidadeItens::Ped, TabelaItens().toLower());
    // The header buffer is filled by the load above, so date and party are those of the stored
    // order and not today's date, as a new order or a copy takes.
    const QDateTime dtped = DM->AuxCtr[QStringLiteral("DTPED")].asDateTime();
    tela->vCF = DM->AuxCtr[QStringLiteral("CLIFORN")].asString();
    tela->vDtEmissao = dtped.date();
    tela->ConfiguraTela();
    mostraTexto(*tela, "LblNPed", QString::number(nped));
    mostraTexto(*tela, "lblData", formatShortDate(dtped.date()));
    if (contexto().vTipoCF == QLatin1String("CL"))
        tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    return tela;
}

void TFrmEdPed::Alterar()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    // A number above zero marks a quote that came from the web shop; zero lets the alteration go
    // on.
    if (p[QStringLiteral("nsite")].asInteger() > 0) {
        nvx::ui::warning(QStringLiteral("Orçamentos do site não podem ser alterados.\rSe deseja transformar em pedido,"
                                        " clique em Pedido\rSe deseja reutilizar seus dados, faça uma Cópia"),
                         QStringLiteral("Atenção!"));
        return;
    }
    // Trimmed, so a status field holding only blanks counts as no status.
    if (!p[QStringLiteral("env")].asString().trimmed().isEmpty()) {
        nvx::ui::warning(QStringLiteral("Pedidos com status não podem ser alterados.\rSe deseja consultar/imprimir,"
                                        " clique em Visualizar\rSe deseja reutilizar seus dados, faça uma Cópia"),
                         QStringLiteral("Atenção!"));
        return;
    }
    const int nped = p[QStringLiteral("nped")].asInteger();
    // Set before the screen opens, so that depoisDaTela lists this order again even when the
    // screen could not be opened or the user left it unchanged.
    contexto().vNPED = nped;
    if (std::unique_ptr<sales::TelaPedido> tela = abrePedidoGravado(nped))
        tela->executa();
    depoisDaTela();
}

// Leaves the list untouched: there is no refresh at the end, only the buffer closed and the order
// number reset, so the cursor stays on the viewed row.
void TFrmEdPed::Visualizar()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    const int nped = p[QStringLiteral("nped")].asInteger();
    contexto().vNPED = nped;
    const QString op = OperacaoCodigo();
    if (op == QLatin1String("O")) {
        if (std::unique_ptr<sales::TelaPedido> tela = abrePedidoGravado(nped)) {
            desabilita(*tela, {"EdtCod", "EdtTit", "BtnPesq", "BtnPesqtit", "BtnAlt", "BtnExcluir", "BtnDesc"});
            if (QWidget* v = tela->componente(QStringLiteral("BtnVendedor")))
                v->hide();
            if (auto* g = qobject_cast<QAbstractItemView*>(tela->componente(QStringLiteral("Grid")))) {
                // The grid owns the filter, which is therefore deleted with it. It is installed
                // twice because an item view receives its keys itself while mouse events go to its
                // viewport; with only one of the two, the other way into an item would stay open.
                auto* trava = new TravaGrade(g);
                g->installEventFilter(trava);
                g->viewport()->installEventFilter(trava);
                g->setEditTriggers(QAbstractItemView::NoEditTriggers);
            }
            if (auto* m = qobject_cast<QPlainTextEdit*>(tela->componente(QStringLiteral("Memo1"))))
                m->setReadOnly(true);
            tela->executa();
        }
        // The screen lived only inside the condition above and is already gone, so nothing
        // displays the buffer when it closes.
        if (DM->AuxPed.active())
            DM->AuxPed.close();
    } else {
        // Any kind other than reservation or branch order is handled as a supplier order. `op` is
        // the one-letter code used for these choices, while the context's `Op` is the text shown
        // to the user.
        const bool reserva = op == QLatin1String("R"), filial = op == QLatin1String("X");
        const QString tipo = reserva ? QStringLiteral("C") : filial ? QStringLiteral("X") : QStringLiteral("F");
        Bib::AbreCliforn(tipo, p[QStringLiteral("cliforn")].asString());
        core::abreTela({QStringLiteral("TFrmVisResPed"),
                        {{QString(), QStringLiteral("Caption"),
                          reserva  ? QStringLiteral("Visualização de Reserva")
                          : filial ? QStringLiteral("Visualização de Pedido de Filial")
                                   : QStringLiteral("Visualização de Pedido ao Fornecedor")},
                         {QString(), QStringLiteral("vNomeArq"),
                          reserva ? QStringLiteral("RESERVA") : filial ? QStringLiteral("PEDFIL") : QStringLiteral("PEDFOR")},
                         {QString(), QStringLiteral("vOP"), op},
                         {QStringLiteral("lblOP"), QStringLiteral("Caption"), contexto().Op},
                         {QStringLiteral("LblNPed"), QStringLiteral("Caption"), QString::number(nped)},
                         {QStringLiteral("lblData"), QStringLiteral("Caption"),
                          formatShortDate(p[QStringLiteral("dtped")].asDateTime().date())}}},
                       QStringLiteral("Visualizar"));
    }
    contexto().vNPED = 0;
}

void TFrmEdPed::Copiar()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    const int nped = p[QStringLiteral("nped")].asInteger();
    // Zeroed so that the source order's number is not taken for the result: if the user leaves the
    // screen without recording, depoisDaTela finds 0 and clears the number field.
    contexto().vNPED = 0;
    {
        std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
        if (!tela)
            return;
        tela->vDtEmissao = Bib::DataHoraServidor().date();
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(OperacaoCodigo(), QString(), QString());
        // The dataset has to exist before the items are loaded into it. The source is the selected
        // order's item table, read with "I" and the copy purpose, where reopening an order uses
        // "A".
        DM->AuxPed.createDataSet();
        // The party is chosen anew on the order screen.
        sales::CarregaAuxPed(OperacaoCodigo(), QStringLiteral("I"),
                             sales::OrigemItens::Pedido(TabelaItens().toLower(), nped), sales::FinalidadeItens::Copia,
                             TabelaItens().toLower());
        tela->ConfiguraTela();
        tela->executa();
    }
    depoisDaTela();
}

// Fills only `k.motivo` and writes nothing to the database, so Excluir can still give up
// afterwards. The reason is also left in the list's memo.
bool TFrmEdPed::MotivoCanc(Cancelamento& k)
{
    const QString op = contexto().Op;
    // Decides whether the dialog mentions a down payment. Without a reversal due, the warning
    // stays empty and its label is set to blank.
    const bool estorno = EstornoDevido(k.saldo, k.pedido.fpg);
    QString ped = op + QStringLiteral(": ") + QString::number(k.pedido.nped) + QStringLiteral(" Data: ")
                  + formatShortDate(k.dtped.date()) + QStringLiteral(" Valor: ") + formatMoney(k.vlped.toDouble());
    QString aviso;
    if (estorno) {
        ped += QStringLiteral(" Sinal: ") + formatMoney(k.saldo.toDouble());
        aviso = QStringLiteral("ATENÇÃO: Será concedido Crédito ao Cliente no valor de ") + formatMoney(k.saldo.toDouble())
                + QStringLiteral(" que poderá ser estornado (Cartão), devolvido (R$), baixado (Boleto) ou utilizado em"
                                 " outro orçamento/venda");
    }
    const QVariantMap r = core::escolheEmTela(
        {QStringLiteral("TFrmMotivoCanc"),
         {{QString(), QStringLiteral("Caption"), QString(QStringLiteral("Cancelamento de ") + op)},
          {QStringLiteral("LblPed"), QStringLiteral("Caption"), ped},
          {QStringLiteral("LblCF"), QStringLiteral("Caption"),
           QString(RotuloParte() + QStringLiteral(": ") + k.pedido.cliforn + QLatin1Char(' ') + k.nome)},
          {QStringLiteral("LblEstorno"), QStringLiteral("Caption"), aviso}}},
        this, QStringLiteral("Excluir"));
    // An empty result means that the dialog was left, and the cancellation stops there.
    if (r.isEmpty())
        return false;
    k.motivo = r.value(QStringLiteral("Motivo")).toString();
    Memo1->setPlainText(k.motivo);
    return true;
}

bool TFrmEdPed::RelacionaOrcamentos(Cancelamento& k, QString& vPedidos)
{
    // Without a document number the list keeps what Excluir put there, the selected order alone,
    // and no question is asked. With one, it is replaced by the quotes paid under the same
    // document, for example "101,102", and the user must agree to cancel them together.
    if (!k.pedido.ndocto.isEmpty())
        k.orcamentos = OrcamentosRelacionados(k.pedido.nped, k.pedido.ndocto, k.pedido.cliforn,
                                              core::principal().vFilial);
    QStringList numeros;
    for (const PedidoLido& o : k.orcamentos)
        numeros << QString::number(o.nped);
    vPedidos = numeros.join(QLatin1Char(','));
    if (k.pedido.ndocto.isEmpty())
        return true;
    return nvx::ui::ui().message(QStringLiteral("Confirmação"),
                                 QStringLiteral("Os orçamentos ") + vPedidos
                                     + QStringLiteral(" estão relacionados a esse cliente. Todos serão cancelados,"
                                                      " deseja continuar?"),
                                 nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
           == nvx::ui::Yes;
}

// The checks run from cheapest to most binding: refusal by status, reading the order, reason,
// related quotes. Nothing is written until CancelaPedido, so leaving at any earlier step changes
// nothing.
void TFrmEdPed::Excluir()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    const QString op = OperacaoCodigo();
    const int nped = p[QStringLiteral("nped")].asInteger();
    const QString env = p[QStringLiteral("env")].asString().trimmed();
    const QString recusa = RecusaCancelamento(op, nped, env, p[QStringLiteral("nsite")].asInteger(),
                                              p[QStringLiteral("ndocto")].asString());
    if (!recusa.isEmpty()) {
        nvx::ui::error(recusa, QStringLiteral("Atenção!"));
        return;
    }
    std::optional<Cancelamento> k = LeCancelamento(op, nped);
    if (!k)
        return;
    // The status as the list showed it: another workstation's change since is refused.
    k->env = env;
    // Starting value for the orders to cancel; RelacionaOrcamentos may replace it, and it does so
    // only for quotes.
    k->orcamentos = {{nped, env}};
    if (!MotivoCanc(*k))
        return;
    QString pedidos;
    if (op == QLatin1String("O") && !RelacionaOrcamentos(*k, pedidos))
        return;
    // A change made at another workstation is caught apart and shown as a warning; other failures
    // name the order in an error. Both leave the list as it was.
    try {
        CancelaPedido(*k);
    } catch (const AlteradoEmOutraEstacao& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        nvx::ui::error(QStringLiteral("Não foi possível cancelar o pedido %1: ").arg(nped) + QString::fromUtf8(e.what()));
        return;
    }
    // The full criteria are kept, so the user returns to the same selection. The loop then stops
    // at the first row with a higher number: with 10, 12 and 15 listed and 12 cancelled, it stops
    // on 15. If no number is higher, it runs to the end.
    Filtrar(QStringLiteral("Geral"));
    // On the order that followed the cancelled one.
    if (p.active())
        for (p.first(); !p.eof(); p.next())
            if (p[QStringLiteral("nped")].asInteger() > nped)
                break;
}

// Takes one payment for the customer's whole group of open quotes, not just the selected row,
// which only supplies the customer, salesperson and name. The order is read, ask, plan, confirm,
// write; every return before GravaSinalOrcamentos leaves the quotes unchanged.
void TFrmEdPed::BtnSinalClick()
{
    db::Query& p = Pedidos();
    if (!p.active() || p.isEmpty())
        return;
    // Either a payment form or a status shows that the quote has already become an order.
    if (!p[QStringLiteral("fpg")].asString().trimmed().isEmpty() || !p[QStringLiteral("env")].asString().trimmed().isEmpty()) {
        nvx::ui::warning(QStringLiteral("Este orçamento já foi transformado em Pedido.\rClique 2 vezes para entrar e depois"
                                        " clique em Faturar"),
                         QStringLiteral("Atenção!"));
        return;
    }
    const QString cliforn = p[QStringLiteral("cliforn")].asString();
    const GrupoSinal g = LeGrupoSinal(cliforn, core::principal().vFilial);
    if (!g.erro.isEmpty()) {
        nvx::ui::showMessage(g.erro);
        return;
    }
    if (g.orcamentos.empty())
        return;
    // The group's total is passed as both closing amounts. An empty code ends the action silently,
    // while one that cannot be read is reported below.
    const QString codigo =
        core::SinalOrc(cliforn, QString(), p[QStringLiteral("vendedor")].asString(), p[QStringLiteral("nome")].asString(),
                       g.texto, QStringLiteral("Pagto"), 1, g.valor.toDouble(), g.valor.toDouble());
    if (codigo.isEmpty())
        return;
    const std::optional<PagamentoSinal> pg = LeCodigoPagamento(codigo);
    if (!pg) {
        nvx::ui::error(QStringLiteral("Pagamento inválido"));
        return;
    }
    Bib::AbreCliforn(QStringLiteral("C"), cliforn);
    const PlanoSinal plano = PlanejaSinal(g, pg->sinal);
    // A smaller amount lowers every price: said, confirmed and held to the order
    // screen's discount and margin rules before anything is written.
    if (plano.desconto > 0) {
        if (nvx::ui::ui().message(QStringLiteral("Confirmação"),
                                  QStringLiteral("O valor informado é menor que o total dos orçamentos: desconto de %1% em"
                                                 " todos os itens. Confirma?")
                                      .arg(formatNumber(plano.desconto, 2)),
                                  nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
            != nvx::ui::Yes)
            return;
        // The customer's discount limit is a hard stop; a price below the minimum margin can still
        // be accepted, so it is asked last.
        if (AcimaDoDesconto(plano, sales::DescontoMaximo(cliforn))) {
            nvx::ui::error(QStringLiteral("Desconto acima do permitido"));
            return;
        }
        if (AbaixoDaMargemMinima(plano) && !sales::AceitaAbaixoDaMargem())
            return;
    }
    // Read once and used twice: it is passed to the recording and then decides whether the sale
    // screen opens, so both follow the same setting.
    const bool gravarSair = DM->Empr[QStringLiteral("GRAVAR_SAIR_ATORC")].asBoolean();
    ResultadoSinal r;
    try {
        r = GravaSinalOrcamentos(g, plano, *pg, gravarSair);
    } catch (const AlteradoEmOutraEstacao& e) {
        nvx::ui::warning(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        nvx::ui::error(QStringLiteral("Não foi possível receber o pagamento dos orçamentos: ") + QString::fromUtf8(e.what()));
        return;
    }
    for (const QString& aviso : r.avisos)
        nvx::ui::showMessage(aviso);
    // The sale is a step of its own: leaving it keeps the quotes as orders.
    if (!gravarSair)
        vendaDosOrcamentos(g, *pg, r.obsNF);
    // The list is set to show this customer's quotes. The criteria must be "Geral" because
    // "Rotina" ignores the name field, which holds the customer code here. Field and search kind
    // are reset only after the list has been opened, so it stays on the customer while the
    // criteria are ready for the next search.
    contexto().vNPED = 0;
    contexto().Op = QStringLiteral("Orçamento");
    RGMostrar->setCurrentIndex(0);
    RGPesq->setCurrentIndex(1);
    EdtNome->setText(cliforn);
    Filtrar(QStringLiteral("Geral"));
    EdtNome->clear();
    RGPesq->setCurrentIndex(0);
}

void TFrmEdPed::vendaDosOrcamentos(const GrupoSinal& g, const PagamentoSinal& pg, const QString& obsNF)
{
    // Declared before the screen, so it outlives it: locals are destroyed in reverse order, on the
    // early returns too.
    OperacaoVenda venda;
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return;
    tela->vDtEmissao = Bib::DataHoraServidor().date();
    // Needs at least one quote, which BtnSinalClick has checked. Salesperson, student and delivery
    // of the whole sale come from the last quote of the group.
    const OrcamentoSinal& ultimo = g.orcamentos.back();
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("2"), g.cliforn, QStringLiteral("C"), ultimo.vendedor, QString(),
                        core::principal().vInstituicao, ultimo.aluno, ultimo.entrega);
    tela->vCF = g.cliforn;
    Bib::AbreCliforn(QStringLiteral("C"), g.cliforn);
    tela->ConfiguraTela();
    tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    DM->AuxPed.createDataSet();
    // Counts the items taken over from all the quotes: 2, 0 and 1 give 3, and the sale goes on.
    // Only when no quote contributes an item is it abandoned, and the payment already recorded
    // stays.
    int itens = 0;
    for (const OrcamentoSinal& o : g.orcamentos)
        itens += IncluiVenda(g.op, QStringLiteral("Pago"), o.nped);
    if (itens == 0) {
        nvx::ui::error(QStringLiteral("Nenhum ítem foi incluido para faturamento."));
        return;
    }
    // The payment was settled before this screen opened, so form, instalments and amount are
    // filled in and their controls locked. The totals are shown after both items and payment are
    // in place.
    tela->vFPG = pg.fpg;
    tela->vParc = pg.parc;
    tela->vSinal = pg.sinal;
    tela->Autorizado = true;
    tela->vOBSNF = obsNF;
    desabilita(*tela, {"DBFpg", "DBParc", "UpDnParc"});
    tela->MostraTotais();
    // Enabled here directly, so the sale can be recorded without the user touching the locked
    // payment controls.
    if (QWidget* b = tela->componente(QStringLiteral("BtnGravar")))
        b->setEnabled(true);
    tela->executa();
}

} // namespace nvx::orders
