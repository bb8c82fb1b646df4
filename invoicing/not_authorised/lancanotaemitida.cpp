/*
 * Posts a note that already exists from the order buffers, without opening the order screen.
 * LancaNotaEmitida first turns away what it cannot finish, then fills one PedidoEmitido that the
 * helpers pass along: the party's data and defaults, the item totals, the checks with the payment,
 * and last the posting. The helpers also share the DM datasets and the operation context, so their
 * order counts: the header's totals must stand before the payment is confirmed. A false answer
 * ends the chain, and the order buffers are emptied whether the note was posted or refused.
 */
#include "invoicing/not_authorised/lancanotaemitida.h"
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/principal/comandosoperacao.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/semente.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/bufferspedido.h"
#include "sales/pedido/clientevenda.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/pagamentovenda.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/pedido/validacaopedido.h"

#include <QDateTime>

namespace nvx::invoicing {

namespace {

using core::DM;

// A column that findField does not find reads as empty, like a blank one, so callers need only
// test isEmpty().
QString campoDoCabecalho(const char* coluna)
{
    const db::Field* f = DM->AuxCtr.findField(QString::fromLatin1(coluna));
    return f ? f->asString().trimmed() : QString();
}

// With the company dataset closed the answer is empty instead of a failed read; the value is not
// trimmed here.
QString campoDaEmpresa(const char* coluna)
{
    return DM->Empr.active() ? DM->Empr[QString::fromLatin1(coluna)].asString() : QString();
}

// Empty when the party dataset is closed, has no row or lacks the column; posicaoDaParte builds
// its default person type on that.
QString campoDaParte(const char* coluna)
{
    const db::Field* f = DM->CF.active() && !DM->CF.isEmpty() ? DM->CF.findField(QString::fromLatin1(coluna)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// What the order screen holds of the note while it saves it.
struct PedidoEmitido {
    // "R$" and one instalment are what a consumer sale keeps, since tomaCliente returns before it
    // reads any defaults.
    QString op, cf, tipoCF, tpnf, nf, chave, uf, fj, fpg = QStringLiteral("R$"), vendedorTela;
    int parcelas = 1;
    QDate emissao;
    Currency saldoAberto, saldoExame, credito, troco;
};

// The customer as the order screen takes it: the future-delivery question, the
// balances, the salesperson, payment defaults, carrier and freight payer. False when
// the user stops.
bool tomaCliente(PedidoEmitido& p)
{
    Bib::AbreCliforn(QStringLiteral("C"), p.cf);
    // Balances, salesperson and payment defaults are not read for the consumer code, so the
    // starting values stand.
    if (p.cf == core::CodigoConsumidor)
        return true;
    if (sales::RecusaEntregaFutura(p.cf, p.op))
        return false;
    const sales::SaldosCliente saldos = sales::LeSaldosCliente(p.cf);
    p.saldoAberto = saldos.aberto;
    p.saldoExame = saldos.exame;
    p.credito = saldos.credito;
    const QString vendedor = sales::ExibeCliente(saldos).vendedor;
    // Kept in two places: pagamento prefers the header's salesperson and falls back on
    // vendedorTela. An empty name leaves both as they were.
    if (!vendedor.isEmpty()) {
        p.vendedorTela = vendedor;
        sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), vendedor, QStringLiteral("T"));
    }
    const sales::PadroesClienteVenda padroes = sales::PadroesDoCliente(p.op, campoDaEmpresa("ESTADO"));
    // The instalment count is taken only together with a payment form, so the two cannot come from
    // different sources.
    if (padroes.fpg) {
        p.fpg = *padroes.fpg;
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), p.fpg, QStringLiteral("T"));
        sales::GravaCampoAuxCtr(QStringLiteral("PARC"), padroes.parcelas, QStringLiteral("I"));
        p.parcelas = padroes.parcelas.toInt();
    }
    if (!padroes.transp.isEmpty())
        sales::GravaCampoAuxCtr(QStringLiteral("TRANSP"), padroes.transp, QStringLiteral("T"));
    if (!padroes.freteCta.isEmpty())
        sales::GravaCampoAuxCtr(QStringLiteral("FRETECTA"), padroes.freteCta, QStringLiteral("T"));
    return true;
}

// The party's tax position from its registry row, as the order screen shows the party.
void posicaoDaParte(PedidoEmitido& p)
{
    // When the customer's row cannot be opened, the state and person type brought by the document
    // stay, and the export test still has a value to look at.
    if (p.tipoCF == QLatin1String("CL")) {
        if (Bib::AbreCliforn(QStringLiteral("C"), p.cf)) {
            const sales::PadroesClienteVenda padroes = sales::PadroesDoCliente(p.op, campoDaEmpresa("ESTADO"));
            p.uf = padroes.uf;
            p.fj = padroes.fj;
        }
    } else if (Bib::AbreCliforn(QStringLiteral("F"), p.cf)) {
        p.uf = campoDaParte("ESTADO");
        // A supplier without a person type counts as "J".
        p.fj = campoDaParte("FJ").isEmpty() ? QStringLiteral("J") : campoDaParte("FJ");
    }
}

// The items into the header's totals, the buffer in the order the posting takes them.
void somaItens()
{
    db::DataSet& itens = DM->AuxPed;
    if (!itens.active())
        return;
    itens.setFiltered(true);
    itens.enableControls();
    // A header quantity of 0 means the items are not summed yet; without this test, items already
    // in the totals would be added a second time.
    if (!itens.isEmpty() && DM->AuxCtr[QStringLiteral("QTDE")].asInteger() == 0)
        for (itens.first(); !itens.eof(); itens.next())
            sales::SomaItemAuxCtr();
    // The loop leaves the cursor past the last row, so it goes back to the first one.
    itens.first();
    itens.setIndexFieldNames(QStringLiteral("NINT"));
}

// The sale's payment, as the order screen takes it from its finalisation dialog
// confirmed unseen; false after the refusal's message.
bool pagamento(PedidoEmitido& p)
{
    db::DataSet& cab = DM->AuxCtr;
    if (campoDoCabecalho("FPG").isEmpty())
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), p.fpg, QStringLiteral("T"));
    if (const auto recusa = sales::RecusaFormaDaVenda(p.fpg, p.cf, p.parcelas, sales::UsuarioAdministrador())) {
        ui::error(recusa->texto);
        return false;
    }
    if (!DM->Vendedor.active())
        DM->Vendedor.open();
    // The header's salesperson wins; otherwise the customer's, or the fixed name LancaNotaEmitida
    // starts with.
    const QString vendedor = campoDoCabecalho("VENDEDOR").isEmpty() ? p.vendedorTela : campoDoCabecalho("VENDEDOR");
    // The amounts come from the header, so somaItens has to run before this.
    const sales::PagamentoSemDialogo r = sales::ConfirmaPagamentoSemDialogo(
        p.fpg, p.cf, vendedor, p.parcelas, Currency::fromDouble(cab[QStringLiteral("TOTALNF")].asFloat()), Currency(),
        Currency::fromDouble(cab[QStringLiteral("VLICMSST")].asFloat()), p.emissao);
    // Either kind of refusal stops the sale; atencao only chooses between the error box and a
    // plain message.
    if (r.recusa) {
        if (r.recusa->atencao)
            ui::error(r.recusa->texto);
        else
            ui::showMessage(r.recusa->texto);
        return false;
    }
    if (DM->AxPgto.active())
        DM->AxPgto.first();
    sales::GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), r.vendedor, QStringLiteral("T"));
    const bool documentoComTroco = p.tpnf == QLatin1String("NC") || p.tpnf == QLatin1String("CE");
    p.troco = sales::TiraTrocoDoDinheiro(r.troco, documentoComTroco);
    // The payment forms a consumer document carries, the store credit spent, the
    // deferred part within the customer's limit.
    if (const QString recusa = sales::RecusaFormasDoDocumento(p.tpnf); !recusa.isEmpty()) {
        ui::showMessage(recusa);
        return false;
    }
    // Store credit is checked for the forms "CL" and "OU" only; for others the short circuit skips
    // the question.
    if ((p.fpg == QLatin1String("CL") || p.fpg == QLatin1String("OU")) && !Bib::ChecaSaldoCredito(p.credito.toDouble()))
        return false;
    // ChecaLimiteCredito answers true when the sale must stop, hence the negation. This call
    // counts the deferred part of the payment, which was not known at the check in confere.
    return !sales::ChecaLimiteCredito(p.op, QStringLiteral("Bloquear"), p.saldoAberto, p.saldoExame,
                                      sales::TotalPagtoPrazo());
}

// The order screen's checks of its save on such a note, in their order; false after
// the message (none when there is nothing to save).
bool confere(PedidoEmitido& p)
{
    const core::ContextoOperacao& c = core::contexto();
    // An empty party is refused further down, with its own message, so here it is only kept from
    // being looked up.
    if (!p.cf.isEmpty())
        sales::PosicionaParte(p.tipoCF, p.cf);
    if (const QString recusa = sales::RecusaDocumentoDoPedido(p.op, p.tpnf, campoDoCabecalho("TRANSP"),
                                                              sales::DocumentoDaParte(p.cf), campoDaEmpresa("CGC"));
        !recusa.isEmpty()) {
        ui::showMessage(recusa);
        return false;
    }
    // A header without quantity ends the save silently, unless its OP is "U".
    if (DM->AuxCtr[QStringLiteral("QTDE")].asInteger() == 0 && campoDoCabecalho("OP") != QLatin1String("U"))
        return false;
    if (p.cf.isEmpty()) {
        ui::showMessage(sales::MensagemSemParte(c.vTipoCF));
        return false;
    }
    const bool venda = sales::CodigoEm(p.op, "2IL");
    if (venda && p.fpg.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a forma de pagamento antes de continuar"));
        return false;
    }
    // A true answer from ChecaCadastroNF stops the note.
    if (c.vTipoCF == QLatin1String("FF") && p.cf != core::CodigoConsumidor && p.tpnf == QLatin1String("NE")
        && Bib::ChecaCadastroNF(DM->AuxCtr[QStringLiteral("ENTREGA")].asInteger(), true))
        return false;
    // For this operation the balance is computed afresh and replaces the one tomaCliente read,
    // just before the limit check uses it.
    if (p.op == QLatin1String("1"))
        p.saldoExame = Currency::fromDouble(Bib::TotalPedidoExame());
    if (p.cf != core::CodigoConsumidor && sales::CodigoEm(p.op, "12IL")
        && sales::ChecaLimiteCredito(p.op, QStringLiteral("Bloquear"), p.saldoAberto, p.saldoExame, Currency()))
        return false;
    // The payment comes last because it writes to the header, which the earlier checks should have
    // accepted first.
    return !venda || pagamento(p);
}

// The posting with the note's invoice row and the caller's step, as the order screen
// saves an invoiced operation whose document exists.
bool grava(const PedidoEmitido& p, const NotaEmitidaParaLancar& nota)
{
    const core::ContextoOperacao& c = core::contexto();
    // 0 means no order number was obtained, so the posting is not tried.
    if (sales::CriaCtr(p.op) == 0) {
        ui::error(QStringLiteral("Erro ao gerar número do pedido!"));
        return false;
    }
    const QString tabela = c.vTipoCF == QLatin1String("CL")   ? QStringLiteral("movcli")
                           : c.vTipoCF == QLatin1String("FF") ? QStringLiteral("movfor")
                           : c.vTipoCF == QLatin1String("FI") ? QStringLiteral("movfil")
                                                              : QString();
    sales::ArgumentosLancamento a{p.op, QString(), QString(), tabela, QString(), QString(), false, false, 1.0};
    std::optional<sales::NotaDigitada> digitada;
    // Without a document number digitada stays empty and no typed note is passed on. The emission
    // date is taken at midnight.
    if (!p.nf.trimmed().isEmpty())
        digitada = sales::NotaDigitada{QString(), p.chave, p.uf, p.fj, QDateTime(p.emissao, QTime(0, 0)),
                                       c.vES == QLatin1String("S")};
    sales::DefineSeguimentosGravacao(a, digitada);
    // Added after the posting's own steps so that the caller's step runs last, when the rows
    // before it are already written.
    sales::AcrescentaSeguimento(a, nota.seguimento, QString());
    if (!sales::GravaOperacao(a)) {
        ui::error(QStringLiteral("Ocorreu um problema durante a gravação. Aguarde um pouco e tente novamente"));
        return false;
    }
    return true;
}

} // namespace

ResultadoNotaEmitida LancaNotaEmitida(const NotaEmitidaParaLancar& nota)
{
    const core::ContextoOperacao& c = core::contexto();
    // The operation the order screen would save: the one named by the context.
    const core::Operacao* operacao = core::operacao(c.Op);
    // The note's code must be the one the context names. Codes 6 and M are left to the screen,
    // before anything is read or changed.
    if (!operacao || QString(QLatin1Char(operacao->codigo)) != nota.op || nota.op == QLatin1String("6")
        || nota.op == QLatin1String("M"))
        return ResultadoNotaEmitida::NaTela;
    PedidoEmitido p;
    p.op = nota.op;
    p.cf = nota.cliforn;
    p.tipoCF = c.vTipoCF;
    p.tpnf = nota.tpnf;
    p.nf = nota.nf;
    p.chave = nota.chave;
    p.uf = nota.uf;
    p.fj = nota.fj;
    p.emissao = nota.emissao;
    p.vendedorTela = nota.op == QLatin1String("2") ? QStringLiteral("VENDAS") : QStringLiteral("Vendedor");
    // An export asks the embarkation, an import its declarations: the screen's.
    posicaoDaParte(p);
    // Tested after posicaoDaParte, because the registry's state may have replaced the document's.
    if (p.uf == QLatin1String("EX"))
        return ResultadoNotaEmitida::NaTela;
    bool lancada = false;
    try {
        sales::FiltraFormasPagamentoVenda();
        if (!DM->Tipo_Produto.active())
            DM->Tipo_Produto.open();
        // Only a customer goes through tomaCliente. When the user stops there, lancada stays false
        // and the note counts as refused.
        if (nota.tipo != QLatin1String("C") || tomaCliente(p)) {
            p.cf = campoDoCabecalho("CLIFORN");
            somaItens();
            lancada = confere(p) && grava(p, nota);
        }
    } catch (const std::exception& e) {
        // Caught here so that the buffers below are emptied after an exception as well.
        ui::error(QString::fromUtf8(e.what()));
    }
    sales::EsvaziaBuffersPedido();
    return lancada ? ResultadoNotaEmitida::Lancada : ResultadoNotaEmitida::Recusada;
}

} // namespace nvx::invoicing
