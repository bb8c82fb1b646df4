// Validation of the order before it is saved, issued or printed: the checks in their
// order, the completions on the way (student note, referenced invoices in the item
// titles, shared expenses, CFOP and nature, net weight) and the dialogs that gather
// what is still missing; the typed invoice totals and the import declarations.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/principal/comandosfiscais.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/pagamentovenda.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/pedido/validacaopedido.h"
#include "sales/tfrmnfexp.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

namespace nvx::sales {

namespace {

using core::DM;
using namespace tela;

// Item lines above which "EmitirNF" asks before going on: 650 lines pass without a question, 651
// ask. The question in ValidaPedido spells the figure out in its text, so the two have to change
// together.
constexpr int kLinhasNFe = 650;

// Shows an error dialog and hands back false, so that a check can refuse and leave in one
// statement: return recusa(...). The parameter texto hides, inside this function, the field reader
// of the same name.
bool recusa(const QString& caption, const QString& texto)
{
    ui::ui().message(caption, texto, ui::Icon::Error);
    return false;
}

// Name of the operation as kept in tpop. Callers ask for it while vNatOP is still empty, so a
// nature set earlier is not overwritten.
QString naturezaDaOperacao(const QString& op)
{
    return DM->connection().scalar(QStringLiteral("select nome from tpop where codigo=?"), {op}).toString().trimmed();
}

// Each item of a return takes the year and date of the invoice it refers to; false
// when the user stops over items without one, or when the years cannot go together
// to a final consumer in another state. The items end in the company's order.
bool conferemReferencias(const QString& op, const QString& uf, const QString& tpnf)
{
    db::DataSet& itens = DM->AuxPed;
    int semReferencia = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        // The invoice is looked up by the item's NREGANT. An item without one is counted and
        // skipped before edit(), so it is left exactly as it was.
        const auto nf = AchaNFReferenciada(op, itens[QStringLiteral("NREGANT")].asInteger());
        if (!nf) {
            ++semReferencia;
            continue;
        }
        itens.edit();
        const QString chave = nf->value(QStringLiteral("XML")).toString().trimmed();
        // The access key of an NF-e has the state in its first two digits and the year in the next
        // two: a key starting with 3524 gives "24". USUARIO serves here as a work column for that
        // year, which the comparison further down reads back.
        if (!chave.isEmpty())
            itens[QStringLiteral("USUARIO")] = chave.mid(2, 2);
        const QString data = nf->value(QStringLiteral("DTEMISSAO")).toDate().toString(QStringLiteral("dd/MM/yy"));
        const QString titulo = itens[QStringLiteral("TITULO")].asString().trimmed();
        // The last eight characters are compared first so that a second validation does not add
        // the date again: "ATLAS" becomes "ATLAS 05/03/24", whose right(8) already equals the date
        // next time. A null issue date formats as an empty string and leaves the title alone.
        if (!data.isEmpty() && titulo.right(8) != data)
            itens[QStringLiteral("TITULO")] = titulo + QLatin1Char(' ') + data;
        itens.post();
    }
    // Asked once, after all items were seen, rather than per item. Any answer other than Yes stops
    // the validation.
    if (semReferencia > 0
        && ui::ui().message(QStringLiteral("Atenção!"),
                            u8("Foram encontrados itens sem notas referenciadas\rA NFe não será autorizada. Continuar?"),
                            ui::Icon::Error, ui::Yes | ui::No, ui::No)
               != ui::Yes)
        return false;
    if (uf != empr("ESTADO") && Bib::EhConsumidorFinal(tpnf)) {
        // Sorting by the work column puts equal years next to each other in the list that
        // AnosReferenciaMisturados receives.
        itens.setIndexFieldNames(QStringLiteral("USUARIO"));
        QStringList anos;
        for (itens.first(); !itens.eof(); itens.next())
            anos << itens[QStringLiteral("USUARIO")].asString().trimmed();
        if (AnosReferenciaMisturados(anos))
            return recusa(QStringLiteral("Atenção!"), QStringLiteral("Os produtos referenciam notas de anos diferentes\r"
                                                                     "Refaça o pedido, mantendo itens de notas do mesmo ano"));
    }
    // "E" in ORDEMPED sorts by NINT, whatever else by title. The loops above left the cursor past
    // the last item, hence the first() that follows.
    itens.setIndexFieldNames(empr("ORDEMPED") == QLatin1String("E") ? QStringLiteral("NINT") : QStringLiteral("TITULO"));
    itens.first();
    return true;
}

} // namespace

// Runs the numbered checks in sequence and stops at the first that fails. The order matters, since
// several steps also fill members later ones use: the exam balance feeds the credit checks, and
// the tax step runs before the totals are compared. A false result can therefore leave the order
// partly completed; calling again is expected, and the completions that add text look for it
// first.
bool TFrmPed::ValidaPedido(const QString& acao)
{
    const core::ContextoOperacao& c = operacao_;
    db::DataSet& ctr = DM->AuxCtr;
    db::DataSet& itens = DM->AuxPed;
    // The code tells three actions apart by name: "EmitirNF", "GravarPed" and, in step 12,
    // "EmitirPed". Anything that is not "GravarPed" takes the stricter path of steps 13 and 15.
    const bool emitir = acao == QLatin1String("EmitirNF");
    const bool gravarPedido = acao == QLatin1String("GravarPed");
    if (!vCF.isEmpty())
        PosicionaParte(c.vTipoCF, vCF);
    // 1.-2.
    if (const QString recusa = RecusaDocumentoDoPedido(vOp, vTpNF, texto(ctr, "TRANSP"), DocumentoDaParte(vCF),
                                                       empr("CGC"));
        !recusa.isEmpty()) {
        ui::showMessage(recusa);
        return false;
    }
    // 3. TemNegativo says why.
    if (TemLista && TemNegativo())
        return false;
    // 4. Nothing to save: no message.
    if (ctr[QStringLiteral("QTDE")].asInteger() == 0 && texto(ctr, "OP") != QLatin1String("U"))
        return false;
    // 5.
    if (vCF.isEmpty()) {
        ui::showMessage(MensagemSemParte(c.vTipoCF));
        return false;
    }
    // 6.
    if (CodigoEm(vOp, "9A") && emitir && vCF != QLatin1String("DP") && !MesmaRaizCNPJ(DocumentoDaParte(vCF), empr("CGC")))
        return recusa(u8("Operação Inválida!"), u8("Transferências entre Filiais só podem ser efetuadas\r"
                                                  "quando Emitente e Destinatário tiverem mesma raiz de CNPJ"));
    // 7.
    if (CodigoEm(vOp, "2IL") && DBFpg->currentText().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a forma de pagamento antes de continuar"));
        return false;
    }
    // 8.
    if (!passoAluno())
        return false;
    // 9.
    if ((emitir || c.vTipoCF == QLatin1String("FF")) && vCF != kConsumidor && vTpNF == QLatin1String("NE")
        && Bib::ChecaCadastroNF(ctr[QStringLiteral("ENTREGA")].asInteger(), true))
        return false;
    // 10.
    if (vOp == QLatin1String("1"))
        vSaldo_Exame = Currency::fromDouble(Bib::TotalPedidoExame());
    // 11.
    if (vCF != kConsumidor && CodigoEm(vOp, "12IL")
        && ChecaLimiteCredito(vOp, QStringLiteral("Bloquear"), vSaldo_Aberto, vSaldo_Exame, Currency()))
        return false;
    // 12.
    if ((emitir || acao == QLatin1String("EmitirPed")) && CodigoEm(vOp, "873Q4") && vCFOP != QLatin1String("1904")
        && vCFOP != QLatin1String("2904") && !conferemReferencias(vOp, vUF, vTpNF))
        return false;
    // 13.
    if (!gravarPedido) {
        // Outgoing sales abroad need the place of shipment, except for document types "CE" and
        // "NC". Cancelling the dialog stops the validation and leaves UFEmb and LocEmb unchanged.
        if (c.vES == QLatin1String("S") && vUF == QLatin1String("EX") && vTpNF != QLatin1String("CE")
            && vTpNF != QLatin1String("NC")) {
            TFrmNFExp exportacao(this);
            exportacao.DBUF->setCurrentText(empr("ESTADO"));
            if (exportacao.showModal() != ui::mrOk)
                return false;
            UFEmb = exportacao.UFEmb;
            LocEmb = exportacao.LocEmb;
        }
        // FaltaDi answers true when a declaration is missing, so true refuses here.
        if (c.vES == QLatin1String("E") && vUF == QLatin1String("EX") && FaltaDi())
            return false;
    } else if (CodigoEm(vOp, "OR")) {
        // The label still reading "Vendedor" is the sign that no salesperson was chosen; changing
        // that caption on the form would break this test.
        if (LblVendedor->text() == QLatin1String("Vendedor") && !SelVendedor())
            return false;
        // Here the order's own total is put to the credit check, whereas step 11 passes zero. A
        // true result means the order may not go on.
        if (ChecaLimiteCredito(vOp, QStringLiteral("Pedido"), vSaldo_Aberto, vSaldo_Exame,
                               Currency::fromDouble(ctr[QStringLiteral("TOTALNF")].asFloat())))
            return false;
    }
    // 14.
    if (vOrigemNF == u8("Importação")) {
        // Imports skip step 15, where the nature would otherwise be filled in, so it is completed
        // here.
        ConfereRateioDespesas();
        if (vNatOP.isEmpty())
            vNatOP = naturezaDaOperacao(vOp);
    }
    // 15.
    if (!gravarPedido && vOrigemNF != QLatin1String("XML") && vOrigemNF != u8("Importação")) {
        // Taxes are checked when issuing or when the order already has an invoice number. In the
        // other cases the call still shares the expenses and completes CFOP and nature.
        if (!impostosDosItens(emitir || !vNF.isEmpty()))
            return false;
        if (Bib::FlagEmpresa("CALCPESONF") && c.vES == QLatin1String("S") && !CalcPesoLiq())
            return false;
    }
    // 16.
    if (vOrigemNF != QLatin1String("XML") && !ValidaTotaisNF(false))
        return false;
    // 17.
    if (((vOp == QLatin1String("6") && c.Op != QLatin1String("Vale/Compra")) || vOp == QLatin1String("M")) && !FatForn())
        return false;
    // 18.
    if (CodigoEm(vOp, "2IL") && !Autorizado && !(Faturamento() && ConferePagamentoVenda()))
        return false;
    // 19. The state's service must be in operation.
    if (emitir) {
        // The availability of the service is asked after the order itself has passed, just before
        // the size warning, so a faulty order is refused without that query.
        if (!core::ServicoNFeAtivo(vTpNF))
            return false;
        if (itens.active() && itens.recordCount() > kLinhasNFe
            && ui::ui().message(u8("Nota Fiscal Eletrônica"),
                                u8("Nota com mais de 650 linhas. Pode ser recusada pelo tamanho excessivo.\r"
                                   "Deseja Continuar?"),
                                ui::Icon::Warning, ui::Yes | ui::No)
                   != ui::Yes)
            return false;
    }
    // 20.
    return true;
}

// Second half of the payment step: both validations call it after Faturamento() has returned true.
// It checks the payment forms against the document type, then the customer's credit balance, then
// the credit limit.
bool TFrmPed::ConferePagamentoVenda()
{
    if (const QString recusa = RecusaFormasDoDocumento(vTpNF); !recusa.isEmpty()) {
        ui::showMessage(recusa);
        return false;
    }
    const QString forma = DBFpg->currentText().trimmed();
    // These two forms draw on the customer's credit, so the balance in vCredCliente has to pass as
    // well.
    if ((forma == QLatin1String("CL") || forma == QLatin1String("OU")) && !Bib::ChecaSaldoCredito(vCredCliente.toDouble()))
        return false;
    // The part to be paid later is known by now. It is kept in the member and put to the same
    // "Bloquear" check that ran earlier with a zero amount.
    vFaturamento_aPrazo = TotalPagtoPrazo();
    return !ChecaLimiteCredito(vOp, QStringLiteral("Bloquear"), vSaldo_Aberto, vSaldo_Exame, vFaturamento_aPrazo);
}

// Shared by ValidaPedido and validaSAT. The expenses are spread over the items before the taxes
// are checked, so that the check sees items that already carry their share. With confere false the
// tax check is left out and the rest still runs.
bool TFrmPed::impostosDosItens(bool confere)
{
    db::DataSet& itens = DM->AuxPed;
    RateiaDespesas();
    if (confere
        && !ValidaImpostosItens(vOp, vUF, vTpNF, vSerie, vFJ, vOrigemNF, vTipoUtilizacao, vCFOP, Contribuinte,
                                SimplesNacional, true))
        return false;
    // A header without CFOP takes that of the first item; one already set is kept. This comes
    // after the tax check, which receives vCFOP as it stood before.
    if (vCFOP.isEmpty() && itens.active()) {
        itens.first();
        vCFOP = texto(itens, "CFOP");
    }
    if (vNatOP.isEmpty())
        vNatOP = naturezaDaOperacao(vOp);
    MostraTotais();
    return true;
}

// True means the validation may go on. After the student dialog the field is read again, because
// the user may have closed it without choosing; that stops the order when it comes from a school
// list (TemLista), and otherwise the order continues without a student.
bool TFrmPed::passoAluno()
{
    db::DataSet& ctr = DM->AuxCtr;
    // A school-list order without a student stops without a further message.
    if (BtnAluno->isEnabled() && ctr[QStringLiteral("ALUNO")].asInteger() == 0) {
        BtnAlunoClick();
        if (ctr[QStringLiteral("ALUNO")].asInteger() == 0 && TemLista)
            return false;
    }
    if (const int aluno = ctr[QStringLiteral("ALUNO")].asInteger(); aluno > 0) {
        // Validating again does not repeat the student's line in the notes.
        if (Bib::AchaAluno(vCF, aluno) && !vOBSNF.contains(QStringLiteral("ALUNO: ") + linhaAluno()))
            IncluiObsAluno();
    }
    return true;
}

// The counter-sale counterpart of ValidaPedido, called by SAT() before anything is posted. It
// reuses the same helpers but always checks the taxes and accepts just operation "2" without a
// carrier.
bool TFrmPed::validaSAT()
{
    const core::ContextoOperacao& c = operacao_;
    db::DataSet& ctr = DM->AuxCtr;
    if (!vCF.isEmpty())
        PosicionaParte(c.vTipoCF, vCF);
    // 1.-3.
    if (!texto(ctr, "TRANSP").isEmpty()) {
        ui::showMessage(u8("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
        return false;
    }
    if (vOp != QLatin1String("2")) {
        ui::showMessage(u8("Apenas operação de venda ao consumidor permitida"));
        return false;
    }
    if (MesmoDocumento(DocumentoDaParte(vCF), empr("CGC"))) {
        ui::showMessage(u8("Não é possível fazer essa operação para si mesmo!"));
        return false;
    }
    // 4.-5. TemNegativo says why; nothing to sell stops without a message.
    if (TemLista && TemNegativo())
        return false;
    // An order with no quantity leaves before the payment form is asked for.
    if (ctr[QStringLiteral("QTDE")].asInteger() == 0)
        return false;
    // 6.-7.
    const QString forma = DBFpg->currentText().trimmed();
    if (forma.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione a forma de pagamento antes de continuar"));
        return false;
    }
    {
        // A code not found in fpg leaves tipo empty, which matches none of the accepted types, so
        // it is refused with the code itself standing in for the name.
        QSqlQuery& q = DM->connection().select(QStringLiteral("select tipopg, nome from fpg where codigo=?"), {forma});
        const bool achou = q.next();
        const QString tipo = achou ? q.value(0).toString().trimmed() : QString();
        const QString nome = achou ? q.value(1).toString().trimmed() : forma;
        if (tipo != QLatin1String("R$") && tipo != QLatin1String("CC") && tipo != QLatin1String("CH")
            && tipo != QLatin1String("OU")) {
            ui::showMessage(u8("Não é possível efetuar venda ao consumidor com a forma de pagamento: ") + nome);
            return false;
        }
    }
    // 8.
    if (!passoAluno())
        return false;
    // 9.
    if (vCF != kConsumidor
        && ChecaLimiteCredito(vOp, QStringLiteral("Bloquear"), vSaldo_Aberto, vSaldo_Exame, Currency()))
        return false;
    // 10.
    if (!impostosDosItens(true))
        return false;
    // 11.-13.
    if (!ValidaTotaisNF(false))
        return false;
    // An authorised sale skips the collection and check of payments, the same exemption
    // ValidaPedido makes in step 18. The totals have been compared by then.
    if (Autorizado)
        return true;
    return Faturamento() && ConferePagamentoVenda();
}

// The argument is ignored; both callers pass false. True means that the typed totals agree with
// the calculated ones, or that DiferencaTotaisNF found nothing to report.
bool TFrmPed::ValidaTotaisNF(bool /*NossaNF*/)
{
    // The values are matched to the fields of TotaisNF by position, so this order has to follow
    // that of the struct.
    const TotaisNF lancados{vValorNF, vDescNF, vValorProdNF, BaseICMSNF, ICMSNF, BaseICMSSTNF, ICMSSTNF, IPINF};
    const QString diferenca =
        DiferencaTotaisNF(lancados, TotaisCalculadosNF(), operacao_.Op == QLatin1String("Vale/Compra"));
    return diferenca.isEmpty() || recusa(QStringLiteral("Atenção !!!"), diferenca);
}

// True means something is missing, the reverse of the other checks in this class. An inactive
// declaration set counts as missing without looking at any item.
bool TFrmPed::FaltaDi()
{
    db::DataSet& di = DM->DI;
    db::DataSet& itens = DM->AuxPed;
    bool falta = !di.active();
    // The cursor advances just past items that have a declaration. With items 1, 2 and 3 and
    // declarations for 1 and 3, the loop ends on item 2 and leaves the user there; when nothing is
    // missing the cursor goes back to the first item.
    for (itens.first(); !falta && !itens.eof();) {
        falta = !di.locate(QStringLiteral("NREG"), itens[QStringLiteral("NINT")].asInteger());
        if (!falta)
            itens.next();
    }
    if (falta) {
        ui::showMessage(QStringLiteral("Está faltando DI"));
        return true;
    }
    itens.first();
    return false;
}

} // namespace nvx::sales
