// The customer half of the order screen: the customer loaded with its checks,
// balances and defaults, the "&Cliente" button with the reconciliation of the items
// already entered against the customer's exam copies and reservations, and the
// delivery address, student and salesperson of the order.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/clientevenda.h"
#include "sales/pedido/creditos.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"
#include "sales/pedido/ultimavenda.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::sales {

namespace {

using core::DM;
using namespace tela;

// True only when `op` is exactly one character and that character occurs in `codigos`. An empty
// operation or a longer name such as "Venda Cgr" never matches, so "12IL" reads as a set of four
// one-letter codes.
bool umaDe(const QString& op, const char* codigos)
{
    return op.size() == 1 && QByteArray(codigos).contains(op.at(0).toLatin1());
}

// Reads the live context, not the screen's `vOp`. The exam and reservation steps below are skipped
// while it holds.
bool vendaCgr()
{
    return core::contexto().Op == QLatin1String("Venda Cgr");
}

// Only an explicit Yes counts; any other way out of the box is a no, so callers must word the
// question so that "no" is the answer that needs further work.
bool pergunta(const QString& caption, const QString& texto, ui::Icon icone = ui::Icon::Warning)
{
    return ui::ui().message(caption, texto, icone, ui::Yes | ui::No) == ui::Yes;
}

// Street, number, complement, postal code, city and state, blanks between, as the
// customer record and the delivery addresses keep them.
QString enderecoDe(db::DataSet& ds, std::initializer_list<const char*> colunas)
{
    QStringList partes;
    // An empty column still adds its part, so the order of the address parts stays fixed.
    for (const char* c : colunas)
        partes << texto(ds, c);
    return partes.join(QLatin1Char(' '));
}

} // namespace

// Runs the checks in a fixed order and returns true at the first refusal, whose message the user
// has seen by then. It works on `vCF`, which must already hold the new customer. As side effects
// it fills the three balance members and, for the operations of step 7, the exam list;
// SelecionaCli shows those balances afterwards.
bool TFrmPed::recusaCliente(const QString& modo)
{
    // The mode is also handed to the restriction check of steps 3 and 4; here it only decides
    // whether step 8 runs at all.
    const bool checar = modo == QLatin1String("CHECAR");
    // 3.-4. Credit bureau and overdue instalments.
    if (RecusaRestricoesCliente(vCF, vOp, modo))
        return true;
    // 5. Future deliveries not shipped yet, in either mode.
    if (RecusaEntregaFutura(vCF, vOp))
        return true;
    // 6. Balances; the exam value before the list is reloaded.
    const SaldosCliente saldos = LeSaldosCliente(vCF);
    // The members are set before the credit limit check, which takes the open and exam balances as
    // arguments, and before ExibeCliente formats them.
    vSaldo_Aberto = saldos.aberto;
    vSaldo_Exame = saldos.exame;
    vCredCliente = saldos.credito;
    // 7. The customer's exam headers in this branch.
    if (umaDe(vOp, "12IL") && !vendaCgr())
        carregaExame(QStringLiteral("op='1'"), false);
    // 8. Credit limit.
    return checar && ChecaLimiteCredito(vOp, QStringLiteral("Avisar"), vSaldo_Aberto, vSaldo_Exame, Currency());
}

// Opens the customer's headers that meet `onde`, oldest first. The condition is pasted into the
// SQL, so it must be fixed text, and one with a top-level "or" needs parentheses because "and"
// terms surround it. The customer and branch go in as bound values. Callers look at `DM->AxExame`
// afterwards to see whether anything is open.
void TFrmPed::carregaExame(const QString& onde, bool todasFiliais)
{
    QString sql = QStringLiteral("select dtped, nped, filial, op, tipo, nf, vendedor from ctr where cliforn=:c and ") + onde;
    QVariantMap valores{{QStringLiteral("c"), vCF}};
    // Exam returns look across all branches; the other callers stay within the current one.
    if (!todasFiliais) {
        sql += QStringLiteral(" and filial=:f");
        valores.insert(QStringLiteral("f"), core::principal().vFilial);
    }
    core::AbreCabecalhos(DM->AxExame1, sql + QStringLiteral(" order by dtped, nped"), valores);
}

// Loads the customer in `vCF`, which the caller sets beforehand. The steps run in order: student,
// customer record, checks, then display and defaults. A false result means the customer was
// refused: the institution is put back here, but restoring `vCF` and the header's customer is left
// to the caller, as BtnCFClick does.
bool TFrmPed::SelecionaCli(const QString& modo)
{
    core::Ampulheta ampulheta;
    db::DataSet& ctr = DM->AuxCtr;
    // Kept because step 1 may overwrite the institution before the checks have accepted the
    // customer.
    const QVariant instituicaoAntes = ctr[QStringLiteral("INSTITUICAO")].value();
    // 1. The student already on the header.
    const int aluno = ctr[QStringLiteral("ALUNO")].asInteger();
    // The student is looked up under the current customer. When it is not found there, the label
    // and the institution stay as they are.
    if (aluno > 0 && Bib::AchaAluno(vCF, aluno)) {
        LblEntrega->setText(linhaAluno());
        GravaCampoAuxCtr(QStringLiteral("INSTITUICAO"), DM->Alunos[QStringLiteral("ESCOLA")].asString(), QStringLiteral("T"));
    }
    // 2.
    Bib::AbreCliforn(QStringLiteral("C"), vCF);
    // The consumer has its record opened but goes through no checks, balances, defaults or
    // discounts.
    if (vCF == kConsumidor)
        return true;
    if (recusaCliente(modo)) {
        // Written straight to the buffer with the saved variant, so the earlier value returns in
        // its own type instead of passing through text.
        ctr.edit();
        ctr[QStringLiteral("INSTITUICAO")] = instituicaoAntes;
        ctr.post();
        return false;
    }
    // 9. Display.
    const ExibicaoCliente exibe = ExibeCliente({vSaldo_Aberto, vSaldo_Exame, vCredCliente});
    // An empty credit, balance or document text leaves its label unchanged, while name, address
    // and contact are replaced even by an empty text.
    if (!exibe.credito.isEmpty())
        LblCredCliente->setText(exibe.credito);
    if (!exibe.saldo.isEmpty())
        LblSaldo->setText(exibe.saldo);
    LblCliente->setText(exibe.nome);
    LblEndereco->setText(exibe.endereco);
    LblContato->setText(exibe.contato);
    if (!exibe.cgc.isEmpty())
        LblCGC->setText(exibe.cgc);
    // 10. The customer's salesperson.
    if (!exibe.vendedor.isEmpty()) {
        // Replaces the salesperson on the label and the header together; a customer without one
        // leaves the present choice alone.
        LblVendedor->setText(exibe.vendedor);
        GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), exibe.vendedor, QStringLiteral("T"));
    }
    // 11.
    QApplication::processEvents();
    // 12. NF-e for a customer with a document, abroad or foreign.
    BtnNF->setEnabled(DM->Empr.active() && DM->Empr[QStringLiteral("NFE")].asBoolean() && !umaDe(vOp, "ROXP")
                      && exibe.documentoNFe);
    // 13. Payment defaults of a customer who buys on terms.
    const PadroesClienteVenda padroes = PadroesDoCliente(vOp, empr("ESTADO"));
    // `fpg` is optional: without a value, the payment form and the instalments already on the
    // order remain.
    if (padroes.fpg) {
        DBFpg->setCurrentText(*padroes.fpg);
        DBParc->setText(padroes.parcelas);
        // Read back from the combo box rather than taken from the default, so the member and the
        // header record what the box really shows, even if the default is not among its entries.
        vFPG = DBFpg->currentText();
        GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
        GravaCampoAuxCtr(QStringLiteral("PARC"), padroes.parcelas, QStringLiteral("I"));
        // Text that is not a number gives 0 instalments here.
        vParc = padroes.parcelas.toInt();
    }
    // 14. Carrier and freight payer.
    if (!padroes.transp.isEmpty())
        GravaCampoAuxCtr(QStringLiteral("TRANSP"), padroes.transp, QStringLiteral("T"));
    if (!padroes.freteCta.isEmpty())
        GravaCampoAuxCtr(QStringLiteral("FRETECTA"), padroes.freteCta, QStringLiteral("T"));
    // 15. The last sale.
    if (const auto ultima = UltimaVendaCliente(vCF, {QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L")})) {
        DtUltVd->setText(formatShortDate(ultima->data));
        VlUltvd->setText(dinheiro(ultima->valor));
        for (QLabel* l : {UltVd, DtUltVd, VlUltvd})
            l->show();
    }
    // 16. The customer's own discounts by publisher and by product.
    AbreDescontosCliente(vCF);
    // 17. Tax position.
    vUF = padroes.uf;
    vFJ = padroes.fj;
    Contribuinte = padroes.contribuinte;
    return true;
}

// Lets the user pick the customer, validates the choice, then reconciles the items and asks for
// the delivery address. A refused customer ends the method at once with the previous one restored,
// so neither of the last two steps runs.
void TFrmPed::BtnCFClick()
{
    // Serves both to undo a refused choice and to tell at the end whether the customer really
    // changed.
    const QString anterior = vCF;
    core::PresetTela picker{QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), true}}};
    // `SoAlterar` is set only when the order already has a customer other than the consumer and
    // that customer is found.
    if (!vCF.isEmpty() && vCF != kConsumidor && Bib::AchaCliente(QStringLiteral("C"), vCF))
        picker.ajustes.push_back({QString(), QStringLiteral("SoAlterar"), true});
    const QVariantMap escolhido = core::escolheEmTela(picker, this, QStringLiteral("BtnCF"));
    // An empty map means the picker closed without a choice; the customer stays, but the steps
    // after this block still run.
    if (!escolhido.isEmpty()) {
        const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString();
        // The consumer is accepted only in operations 2 and 4; otherwise `vCF` is left untouched.
        if (codigo == kConsumidor && !umaDe(vOp, "24")) {
            ui::showMessage(QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        } else {
            // Both the member and the header change before the checks, because SelecionaCli works
            // on `vCF`. Every refusal must therefore undo both.
            vCF = codigo;
            GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
            if (vCF != kConsumidor && !SelecionaCli(QStringLiteral("CHECAR"))) {
                vCF = anterior;
                GravaCampoAuxCtr(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
                // SelecionaCli has already opened the refused customer's record, which must not
                // stay behind as the current one.
                DM->CF.close();
                return;
            }
            // SelecionaCli was skipped for the consumer, so its record is opened and its name
            // shown here.
            if (vCF == kConsumidor) {
                Bib::AbreCliforn(QStringLiteral("C"), vCF);
                LblCliente->setText(texto(DM->CF, "NOME"));
            }
        }
    }
    // Picking the same customer again repeats the checks but not the reconciliation, which would
    // otherwise take exam and reservation quantities a second time for the same items.
    if (vCF != anterior)
        reconciliaItens(anterior);
    // Outgoing operations go through the delivery address even when the customer did not change.
    // The result is ignored, since an order may go without one.
    if (core::contexto().vES == QLatin1String("S"))
        SelEntregaDe(QStringLiteral("C"));
}

void TFrmPed::reconciliaItens(const QString&)
{
    db::DataSet& itens = DM->AuxPed;
    db::MemDataSet& exame = DM->AxExame;
    const bool comItens = temLinhas(itens);
    // An empty operation becomes a null character, which matches none of the comparisons below.
    const QChar op = vOp.isEmpty() ? QChar() : vOp.at(0);
    // Sales from exam: each item the customer holds on exam is a direct sale or the sale
    // of the exam copy.
    if (umaDe(vOp, "2L") && !vendaCgr()) {
        if (temLinhas(exame) && comItens) {
            for (itens.first(); !itens.eof(); itens.next()) {
                const QString nbook = itens[QStringLiteral("NBOOK")].asString();
                // Each item is matched with one exam row. Because that row is reduced or removed
                // below, a second order line of the same product finds only what the first one
                // left.
                if (!exame.locate(QStringLiteral("nbook"), nbook))
                    continue;
                const QString titulo = itens[QStringLiteral("TITULO")].asString();
                // Yes means a direct sale: the item gets no link and the exam quantity stays
                // available.
                if (pergunta(QStringLiteral("Atenção!"),
                             nbook + QStringLiteral(" - ") + titulo
                                 + QStringLiteral("\rO cliente possui este produto em exame. Esta é uma venda direta?"),
                             ui::Icon::Question))
                    continue;
                const int nf = exame[QStringLiteral("NF")].asInteger();
                // Ties the item to the exam row through its operation, record number and invoice.
                itens.edit();
                itens[QStringLiteral("OPANT")] = exame[QStringLiteral("op")].asString();
                itens[QStringLiteral("NREGANT")] = exame[QStringLiteral("nreg")].asInteger();
                itens[QStringLiteral("NF_ANT")] = nf;
                // The title shows the origin: with invoice 120 it gains " NF 120"; with invoice 0
                // and order 45 it gains " Ped 45".
                itens[QStringLiteral("TITULO")] =
                    QString(titulo + (nf > 0 ? QStringLiteral(" NF ") + QString::number(nf)
                                             : QStringLiteral(" Ped ") + exame[QStringLiteral("NPED")].asString()));
                itens.post();
                const int qtde = itens[QStringLiteral("QTDE")].asInteger();
                // Takes the sold quantity off the in-memory exam list. Selling 3 of 5 leaves a row
                // of 2; selling 5 or more removes it.
                if (qtde >= exame[QStringLiteral("qtde")].asInteger()) {
                    exame.remove();
                } else {
                    exame.edit();
                    exame[QStringLiteral("qtde")] = exame[QStringLiteral("qtde")].asInteger() - qtde;
                    exame.post();
                }
            }
            // The loop ends past the last row, so the cursor goes back to the first item.
            itens.first();
        }
        // Evaluated after the loop, so the button is disabled once the items have used up the exam
        // list. It also runs when no item has been entered yet.
        BtnCsg->setEnabled(temLinhas(exame));
    }
    // A new exam: information only.
    if (op == QLatin1Char('1') && temLinhas(exame) && comItens) {
        for (itens.first(); !itens.eof(); itens.next())
            if (exame.locate(QStringLiteral("nbook"), itens[QStringLiteral("NBOOK")].asString()))
                ui::showMessage(itens[QStringLiteral("NBOOK")].asString() + QStringLiteral(" - ")
                                + itens[QStringLiteral("TITULO")].asString()
                                + QStringLiteral("\rO cliente possui este produto em exame"));
        itens.first();
    }
    // An event return: the event's open shipments.
    if (op == QLatin1Char('F')) {
        // recusaCliente does not load a list for this operation, so it is fetched before the
        // button and the message are decided.
        carregaExame(QStringLiteral("op='E'"), false);
        BtnDev->setEnabled(temLinhas(exame));
        if (!temLinhas(exame))
            ui::showMessage(QStringLiteral("Não existe envio em aberto para este evento"));
    }
    // Reservations and open quotes of the customer.
    if (umaDe(vOp, "12IEK") && !vendaCgr()) {
        DM->vOp = vOp;
        // Accepts two pairs of operation and `env` state, limited to the current branch. The null
        // test on `fpg` stands apart because an "in" list never matches null in SQL.
        core::AbreCabecalhos(DM->AxReserva1,
                       QStringLiteral("select * from ctrped where cliforn=:c and ((op='O' and env='P') or (op='R' and env='E'))"
                                      " and filial=:f and (fpg is null or fpg in ('EX','EV','DO')) order by dtped"),
                       {{QStringLiteral("c"), vCF}, {QStringLiteral("f"), core::principal().vFilial}});
        db::MemDataSet& reserva = DM->AxReserva;
        if (temLinhas(reserva) && temLinhas(itens)) {
            for (itens.first(); !itens.eof(); itens.next()) {
                const QString nbook = itens[QStringLiteral("NBOOK")].asString();
                if (!reserva.locate(QStringLiteral("nbook"), nbook))
                    continue;
                ui::showMessage(QStringLiteral("O produto ") + nbook + QStringLiteral(" está reservado para este cliente"));
                // Links the item to its reservation through the same two fields the exam block
                // uses, without asking.
                itens.edit();
                itens[QStringLiteral("OPANT")] = reserva[QStringLiteral("op")].asString();
                itens[QStringLiteral("NREGANT")] = reserva[QStringLiteral("nreg")].asInteger();
                itens.post();
                // The reservation row goes whole, with no comparison of quantities, so a second
                // line of the same product needs another row to match.
                reserva.remove();
            }
            itens.first();
        }
        BtnRes->setEnabled(temLinhas(reserva));
    }
    // Returns: the headers they may settle.
    if (op == QLatin1Char('3') || op == QLatin1Char('4')) {
        // Operation 3 settles exams, from any branch. Operation 4 settles sales of the current
        // branch whose `tpnf` is "NE", empty or null; its "or" terms are in parentheses because
        // carregaExame appends the branch condition after them.
        if (op == QLatin1Char('3'))
            carregaExame(QStringLiteral("op='1'"), true);
        else
            carregaExame(QStringLiteral("op in ('2','J','L','N','S') and (tpnf='NE' or tpnf='' or tpnf is null)"), false);
        BtnDev->setEnabled(temLinhas(exame));
        if (!temLinhas(exame))
            ui::showMessage(QStringLiteral("Não existem vendas/exames para este cliente"));
    }
    // Shipping a future-delivery sale.
    if (op == QLatin1Char('J')) {
        carregaExame(QStringLiteral("op='I'"), false);
        if (temLinhas(exame)) {
            // The cursor is set on the oldest sale, whose salesperson is then copied to the
            // header.
            exame.first();
            BtnDev->setEnabled(true);
            GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), exame[QStringLiteral("vendedor")].asString(), QStringLiteral("T"));
        } else {
            ui::showMessage(QStringLiteral("Não existem vendas com entrega futura para este cliente"));
        }
    }
}

// Type "C" selects the customer's own addresses.
bool TFrmPed::SelEntrega()
{
    return SelEntregaDe(QStringLiteral("C"));
}

// Finds the delivery addresses of `vCF` for the given type: none gives false, a single one is
// taken without asking, and several open the selection dialog. On false the label and the header's
// `ENTREGA` keep their values; on true `DM->Entrega` stays open on the chosen row.
bool TFrmPed::SelEntregaDe(const QString& tipo)
{
    db::Query& entrega = DM->Entrega;
    entrega.close();
    entrega.setSql(QStringLiteral("select * from entrega where codigo=:c and tipo=:t order by nreg"));
    entrega.setParam(QStringLiteral("c"), vCF);
    entrega.setParam(QStringLiteral("t"), tipo);
    entrega.open();
    if (entrega.isEmpty())
        return false;
    if (entrega.recordCount() > 1) {
        const QVariantMap escolhido = core::escolheEmTela(
            {QStringLiteral("TFrmSelEntrega"), {{QString(), QStringLiteral("Caption"), QStringLiteral("Selecione o Endereço de Entrega")}}},
            this, QStringLiteral("SelEntrega"));
        // The dialog returns only a record number, so the query must be moved to that row before
        // the address is read from it.
        if (escolhido.isEmpty() || !entrega.locate(QStringLiteral("NREG"), escolhido.value(QStringLiteral("NREG"))))
            return false;
    }
    LblEntrega->setText(enderecoDe(entrega, {"ENDE", "NUME", "COMPLE", "CEPE", "CIDE", "UFE"}));
    GravaCampoAuxCtr(QStringLiteral("ENTREGA"), entrega[QStringLiteral("NREG")].asString(), QStringLiteral("I"));
    return true;
}

// Builds "name / school / grade" from the current row of `DM->Alunos`, so Bib::AchaAluno must have
// succeeded just before. The student record holds the school as a customer code, which is turned
// into a name here.
QString TFrmPed::linhaAluno()
{
    db::DataSet& a = DM->Alunos;
    return a[QStringLiteral("NOME")].asString() + QStringLiteral(" / ")
           + Bib::BuscaNomeCliente(a[QStringLiteral("ESCOLA")].asString()) + QStringLiteral(" / ")
           + a[QStringLiteral("SERIE")].asString();
}

void TFrmPed::BtnAlunoClick()
{
    if (vCF.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione um cliente pra continuar"));
        return;
    }
    // Counted first so that the selection dialog is not opened for a customer without students.
    const int alunos = DM->connection().scalar(QStringLiteral("select count(*) from alunos where codigo=?"), {vCF}).toInt();
    if (alunos == 0) {
        ui::showMessage(QStringLiteral("Selecione/Cadastre um aluno pra continuar"));
        return;
    }
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmSelAlunos"), {{QString(), QStringLiteral("vCF"), vCF}}}, this, QStringLiteral("BtnAluno"));
    // A cancelled dialog has no `NREG`, which converts to 0 and ends the method with the order
    // unchanged. A chosen student is looked up again to position `DM->Alunos` for the lines below.
    const int nreg = escolhido.value(QStringLiteral("NREG")).toInt();
    if (nreg <= 0 || !Bib::AchaAluno(vCF, nreg))
        return;
    LblEntrega->setText(linhaAluno());
    GravaCampoAuxCtr(QStringLiteral("ALUNO"), QString::number(nreg), QStringLiteral("I"));
    // The student's school becomes the institution of the order, as in step 1 of SelecionaCli.
    GravaCampoAuxCtr(QStringLiteral("INSTITUICAO"), DM->Alunos[QStringLiteral("ESCOLA")].asString(), QStringLiteral("T"));
    BtnGravar->setEnabled(true);
}

// Adds the student to the invoice notes when there is one, and returns true on every path, so it
// never stops a caller. Each call appends again, so it should run once per set of notes.
bool TFrmPed::IncluiObsAluno()
{
    if (umaDe(vOp, "RO"))
        return true;
    const int aluno = DM->AuxCtr[QStringLiteral("ALUNO")].asInteger();
    if (aluno <= 0 || !Bib::AchaAluno(vCF, aluno))
        return true;
    // The first note starts with "ALUNO: "; after existing text the separator "; " comes before
    // it.
    vOBSNF += (vOBSNF.isEmpty() ? QStringLiteral("ALUNO: ") : QStringLiteral("; ALUNO: ")) + linhaAluno();
    return true;
}

// Returns true only when a salesperson was chosen; the code then goes to the header and the label
// together. Cancelling leaves both as they were.
bool TFrmPed::SelVendedor()
{
    core::PresetTela dialogo{QStringLiteral("TFrmSelVend"), {{QString(), QStringLiteral("Caption"), QStringLiteral("Selecione o Vendedor")}}};
    // The label doubles as storage for the current code. Its text "Vendedor" means that none is
    // set, so it is not passed on as a code.
    if (LblVendedor->text() != QLatin1String("Vendedor"))
        dialogo.ajustes.push_back({QString(), QStringLiteral("Codigo"), LblVendedor->text()});
    const QVariantMap escolhido = core::escolheEmTela(dialogo, this, QStringLiteral("BtnVendedor"));
    const QString codigo = escolhido.value(QStringLiteral("CODIGO")).toString();
    if (codigo.isEmpty())
        return false;
    GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), codigo, QStringLiteral("T"));
    LblVendedor->setText(codigo);
    BtnGravar->setEnabled(true);
    return true;
}

void TFrmPed::BtnVendedorClick()
{
    SelVendedor();
}

} // namespace nvx::sales
