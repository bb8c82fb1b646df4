// Saving the order: "&Gravar", the payment steps, the marking of a saved order as
// sent, the buttons that take earlier items into the order, and the issuing buttons.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/gravapedido.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/pagamentovenda.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/pedidoenviado.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// Shared by the two save paths; gravaNaoFaturado adds the text of a caught exception on a second
// line, when there is one.
const QString kFalhaGravacao = QStringLiteral("Ocorreu um problema durante a gravação. Aguarde um pouco e tente novamente");

void erroNumero()
{
    ui::error(QStringLiteral("Erro ao gerar número do pedido!"));
}

// Opens one message per notice, in list order; an empty list shows nothing. The callers run it
// only after the save or the marking has succeeded.
void avisa(const QStringList& avisos)
{
    for (const QString& a : avisos)
        ui::showMessage(a);
}

// The pending-items dialog of each auxiliary button: the list it works on, its kind
// and caption.
struct DialogoAuxiliar {
    // Holds the name of a dataset, not the dataset itself; listaPendente turns it into the object.
    // The three fields point to string literals, so the struct can be copied and returned freely.
    const char* lista;
    const char* ver;
    const char* titulo;
};

// Chooses by button first and by operation code second. With BtnRes, code "6" gives AxDevFF with
// kind "6", and any other code gives AxReserva with kind "R". A button that matches none of the
// three names is handled as "&Devolver".
DialogoAuxiliar dialogoAuxiliar(const QString& botao, const QString& op)
{
    const auto eh = [&op](const char* c) { return op == QLatin1String(c); };
    if (botao == QLatin1String("BtnCsg"))
        return eh("M") ? DialogoAuxiliar{"AxDevFF", "C", "Produtos Consignados"}
                       : DialogoAuxiliar{"AxExame", "E", "Produtos em Exame"};
    if (botao == QLatin1String("BtnPed"))
        return {"AxReserva", "P", "Produtos Pedidos"};
    if (botao == QLatin1String("BtnRes"))
        return eh("6") ? DialogoAuxiliar{"AxDevFF", "6", "Produtos Comprados"}
                       : DialogoAuxiliar{"AxReserva", "R", "Produtos Reservados"};
    // "&Devolver": the customer's exam list below "5" and for "F" and "J", the supplier's otherwise.
    const char* lista = (op < QLatin1String("5") || eh("F") || eh("J")) ? "AxExame" : "AxDevFF";
    // The "<" above compares characters, not numbers: "3" sorts below "5" and gets AxExame, "7"
    // does not and gets AxDevFF. Letters sort after the digits, which is why "F" and "J" have to
    // be named there.
    if (eh("3"))
        return {lista, "E", "Devolução de Exame"};
    if (eh("4"))
        return {lista, "V", "Devolução de Venda"};
    if (eh("7") || eh("Q"))
        return {lista, "C", "Devolução de Consignação"};
    if (eh("8"))
        return {lista, "C", "Devolução de Compra"};
    if (eh("F"))
        return {lista, "E", "Retorno de Congresso"};
    if (eh("2"))
        return {lista, "E", "Venda de Congresso/Evento"};
    if (eh("J"))
        return {lista, "V", "Remessa Entrega Futura"};
    // A code without a branch still gets a list to work on, but an empty kind and an empty title.
    return {lista, "", ""};
}

// The result points into DM, so the caller must have checked DM and must not delete it. An unknown
// name falls back to AxDevFF, so the pointer is never null.
db::DataSet* listaPendente(const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    if (n == QLatin1String("AxExame"))
        return &DM->AxExame;
    if (n == QLatin1String("AxReserva"))
        return &DM->AxReserva;
    return &DM->AxDevFF;
}

} // namespace

// ---------------------------------------------------------------- "&Gravar"

bool TFrmPed::BtnGravarClick()
{
    // Stops a second click while a save is running, and any further save once the order is
    // recorded.
    if (gravando_ || gravado_ || !DM)
        return false;
    // Declared outside the try block, so it is still alive while the handler shows its message and
    // is destroyed on every way out of the function.
    EmGravacao emCurso(gravando_, gravado_, BtnGravar);
    try {
        // The alteration of a return has its own path and goes through neither ValidaPedido nor
        // concluiGravacao.
        if (vTipoUtilizacao == QLatin1String("AltPedDev"))
            return gravaAlteracaoDevolucao();
        // Evaluated once, so that the validation asked for and the save path chosen cannot
        // disagree.
        const bool naoFaturado = pedidoNaoFaturado(vOp);
        if (!ValidaPedido(naoFaturado ? QStringLiteral("GravarPed") : QStringLiteral("GravarNF")))
            return false;
        return naoFaturado ? gravaNaoFaturado() : gravaFaturado();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
        return false;
    }
}

// Catches its own exceptions, so a thrown error and a plain false from GravaAlteracaoDevolucao
// both leave gravado_ untouched and the screen open. On success it closes the screen itself
// without changing the number shown.
bool TFrmPed::gravaAlteracaoDevolucao()
{
    bool gravou = false;
    try {
        gravou = GravaAlteracaoDevolucao(vOp);
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    if (!gravou)
        return false; // rolled back: the return can be saved again
    gravado_ = true;
    setModalResult(ui::mrOk);
    return true;
}

// Runs in a fixed order: printing question, order number, arguments, save, printing, close. Each
// early return comes before concluiGravacao, so a failed attempt does not count as recorded.
bool TFrmPed::gravaFaturado()
{
    core::ContextoOperacao& c = ctx();
    bool imprimir = false;
    // Asked before CriaCtr, so that giving up here happens before an order number is requested.
    if (!perguntaImpressao(imprimir))
        return false;
    if (CriaCtr(vOp) == 0) {
        erroNumero();
        return false;
    }
    // Read only after CriaCtr has succeeded, and kept in a local for the label that
    // concluiGravacao fills in.
    const int nped = c.vNPED;
    ArgumentosLancamento a{vOp, vCFOP, vNatOP, vNomeArq, UFEmb, LocEmb, Autorizado, false, vCambio.toDouble()};
    // Stays empty unless a note number was typed; a vNF of blanks alone counts as none. The issue
    // date is passed on with the time set to midnight.
    std::optional<NotaDigitada> nota;
    if (!vNF.trimmed().isEmpty())
        nota = NotaDigitada{XML, vChaveNFe, vUF, vFJ, QDateTime(vDtEmissao, QTime(0, 0)), c.vES == QLatin1String("S")};
    // This call and the next one both work on the arguments, so they have to come before
    // GravaOperacao takes them.
    DefineSeguimentosGravacao(a, nota);
    AcrescentaSeguimento(a, seguimentoFaturado, etapaSeguimentoFaturado);
    if (!GravaOperacao(a)) {
        ui::error(kFalhaGravacao);
        return false;
    }
    // Sets gravado_ before the printing. If ImpPed throws, the handler in BtnGravarClick reports
    // it, and the flag already keeps the same order from being saved again.
    concluiGravacao(nped);
    // After the commit: a printing failure is told and the order stays recorded.
    if (imprimir)
        ImpPed();
    setModalResult(ui::mrOk);
    return true;
}

bool TFrmPed::gravaNaoFaturado()
{
    // Reset first, because only "R" and "X" ask the question; with the other codes the order is
    // saved as not sent.
    vPedEnviado = false;
    if ((vOp == QLatin1String("R") || vOp == QLatin1String("X"))
        && ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Considerar Enviado?"), ui::Icon::Question,
                            ui::Yes | ui::No)
               == ui::Yes)
        vPedEnviado = true;
    // Built after the question, since vPedEnviado is one of its values.
    const PedidoNaoFaturado pedido{vOp,   vFPG,        vNomeArq.toLower(), Memo1->toPlainText(), vParc,
                                   vSinal, vPedEnviado, seguimentoNaoFaturado};
    QStringList avisos;
    QString motivo;
    bool gravou = false;
    try {
        // Lives inside the try block, so it is destroyed before the handler runs and before a
        // message is shown.
        core::Ampulheta ampulheta;
        gravou = GravaPedidoNaoFaturado(pedido, avisos);
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    // Covers both failures: a false result shows the general text alone, an exception adds its
    // reason. vPedEnviado is cleared so that the answer does not outlive the failed attempt.
    if (!gravou) {
        vPedEnviado = false;
        unsetCursor();
        ui::error(motivo.isEmpty() ? kFalhaGravacao : kFalhaGravacao + QLatin1Char('\n') + motivo);
        return false;
    }
    // Taken from the context after the save, then used for the label and for the reservation
    // message.
    const int nped = ctx().vNPED;
    concluiGravacao(nped);
    avisa(avisos);
    if (!vPedEnviado)
        return true; // stays open: the saved order may be printed or e-mailed
    if (vOp == QLatin1String("R"))
        ui::showMessage(QStringLiteral("Reserva gerada: ") + QString::number(nped));
    // Cleared only here, after the test above has used it. With "R" and a Yes the user sees the
    // reservation number and the screen closes; with "X" and a Yes it closes without that message.
    vPedEnviado = false;
    setModalResult(ui::mrOk);
    return true;
}

// Common end of gravaFaturado and gravaNaoFaturado, to be called only after a successful save. The
// flag set here makes BtnGravarClick and BtnCupomClick return at once and keeps the issuing
// buttons disabled after an issue.
void TFrmPed::concluiGravacao(int nped)
{
    gravado_ = true;
    BtnGravar->setEnabled(false);
    LblNPed->setText(QString::number(nped));
}

// ---------------------------------------------------------------- payment steps

bool TFrmPed::Faturamento()
{
    // The steps below write to this record as they go. A refusal or a cancelled dialog returns
    // false but does not undo a payment form already stored in step 1.
    db::DataSet& cab = DM->AuxCtr;
    // 1. The payment form of the box when none is chosen yet.
    if (vFPG.isEmpty() || texto(cab, "FPG").isEmpty()) {
        vFPG = DBFpg->currentText();
        GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
    }
    // 2.-3. No receivables for the consumer; the company's instalment limit, for
    // everyone but administrators and the customers with a standard discount.
    const int parcelas = DBParc->text().trimmed().toInt();
    // An empty or non-numeric instalment box gives 0 here. The same 0 later makes the dialog
    // receive vParc in place of the box.
    if (const auto recusa = RecusaFormaDaVenda(vFPG, vCF, parcelas, UsuarioAdministrador())) {
        // The focus goes to the field that caused the refusal, the instalments or the payment
        // form, so the user can correct it directly.
        ui::error(recusa->texto);
        (recusa->naParcela ? static_cast<QWidget*>(DBParc) : DBFpg)->setFocus();
        return false;
    }
    // 4. The sale finalisation dialog; confirmed without being shown for the import of
    // emitted documents. "Vendedor" while no salesperson is chosen.
    const QString vendedor = texto(cab, "VENDEDOR").isEmpty() ? LblVendedor->text() : texto(cab, "VENDEDOR");
    // The arguments of Configura() are matched by position, so their order here must stay in step
    // with the dialog.
    core::PresetTela fat{QStringLiteral("TFrmFat"),
                         {{QString(), QStringLiteral("Configura()"),
                           QVariantList{vFPG, vCF, vendedor, vNSite, parcelas > 0 ? parcelas : vParc,
                                        cab[QStringLiteral("TOTALNF")].asFloat(), vSinal.toDouble(),
                                        cab[QStringLiteral("VLICMSST")].asFloat(), vDtEmissao}}}};
    if (ctx().RotImpNFe)
        fat.ajustes.push_back({QString(), QStringLiteral("ConfirmaSemMostrar"), true});
    // The answers come back as a map in which a missing key reads as an empty value; a missing
    // ModalResult therefore converts to 0.
    const QVariantMap r = core::escolheEmTela(fat, this, QStringLiteral("Faturamento"));
    if (r.value(QStringLiteral("ModalResult")).toInt() != ui::mrOk)
        return false;
    // 5. The first due date, the salesperson, the change and the boleto flag; the
    // change comes off the cash rows unless the consumer document carries it.
    db::DataSet& pg = DM->AxPgto;
    // Reset on each run, so that a boleto from an earlier pass does not linger. One row of type
    // "BR" is enough to turn it on, and it then stays on for the rest of the loop.
    vBoleto = false;
    if (pg.active() && !pg.isEmpty()) {
        pg.first();
        // Taken from the first payment row, before the loop moves on. Without rows vDtFat keeps
        // its previous value.
        vDtFat = formatShortDate(pg[QStringLiteral("DATA")].asDateTime().date());
        for (; !pg.eof(); pg.next())
            vBoleto = vBoleto || pg[QStringLiteral("TIPO")].asString() == QLatin1String("BR");
        pg.first();
    }
    // Written only if the dialog returned the key; otherwise the missing value would blank the
    // salesperson already stored.
    if (r.contains(QStringLiteral("EdtVendedor")))
        GravaCampoAuxCtr(QStringLiteral("VENDEDOR"), r.value(QStringLiteral("EdtVendedor")).toString(),
                         QStringLiteral("T"));
    // btnNFCeClick sets "NC" and BtnCupomClick sets "CE" before issuing starts.
    const bool documentoComTroco = vTpNF == QLatin1String("NC") || vTpNF == QLatin1String("CE");
    vlTroco = TiraTrocoDoDinheiro(Currency::fromDouble(db::Field::toDouble(r.value(QStringLiteral("vlTroco")))),
                                  documentoComTroco);
    // 6. A down payment already recorded joins the payments.
    if (vSinal > Currency()) {
        // Comes after the change has been dealt with, so TiraTrocoDoDinheiro runs before this
        // payment is added.
        IncluiPagamentoSinal(dataServidor(), vSinal);
        vFPG = QStringLiteral("OU");
        DBFpg->setCurrentText(vFPG);
        GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
        DBParc->setText(QString::number(pg.recordCount()));
        // Called directly because setText emits no textChanged when the box already holds the same
        // number, and PARC would then not be written. When the number differs, the signal has
        // already written it and this call repeats the same value.
        DBParcChange();
        pg.first();
    }
    return true;
}

bool TFrmPed::FatForn()
{
    db::DataSet& cab = DM->AuxCtr;
    // Done before anything else, so the dialog does not start from the payments of an earlier
    // pass. Cancelling does not bring them back.
    EsvaziaPagamentos();
    // 2.-3. The supplier's payment form and condition.
    QString fpg = QStringLiteral("BL");
    QString condicao;
    if (Bib::AchaFornecedor(vCF)) {
        if (!texto(DM->Fornec, "FPG").isEmpty())
            fpg = texto(DM->Fornec, "FPG");
        condicao = texto(DM->Fornec, "CONDPG");
    }
    // Defaults for a supplier that is not found or has no usable condition: one instalment, due on
    // the server's date.
    int parcelas = 1;
    QDate vencimento = dataServidor();
    // Only the first character is read, and it must be a digit from 1 to 9. A condition that
    // begins with 3 gives three instalments and a calculated due date; one that begins with 0 or a
    // letter keeps the defaults.
    if (!condicao.isEmpty() && condicao.at(0) > QLatin1Char('0') && condicao.at(0).isDigit()) {
        parcelas = condicao.at(0).digitValue();
        vencimento = Bib::CalculaVencimento(condicao, DBFpg->currentText(), 1, vDtEmissao);
    }
    // 4. The purchase finalisation dialog.
    const core::PresetTela dialogo{
        QStringLiteral("TFrmFatFF"),
        {{QString(), QStringLiteral("Configura()"),
          QVariantList{fpg, parcelas, vencimento, cab[QStringLiteral("TOTALNF")].asFloat(), vDtEmissao, condicao}}}};
    const QVariantMap r = core::escolheEmTela(dialogo, this, QStringLiteral("FatForn"));
    // 5. The dialog's payment form, whatever the answer.
    const QString escolhida = r.value(QStringLiteral("FPG")).toString();
    // An empty answer falls back to the supplier's form, or to "BL" when the supplier has none.
    // The value is stored even after a cancel; only the return value tells the two apart.
    vFPG = escolhida.isEmpty() ? fpg : escolhida;
    GravaCampoAuxCtr(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
    if (DM->AxPgto.active())
        DM->AxPgto.first();
    return r.value(QStringLiteral("ModalResult")).toInt() == ui::mrOk;
}

// ---------------------------------------------------------------- sent orders

bool TFrmPed::ConsideraEnviado()
{
    const int nped = ctx().vNPED;
    // Needs an order that already has a number and belongs to the operations that are not
    // invoiced.
    if (!DM || !pedidoNaoFaturado(vOp) || nped == 0)
        return false;
    // Read from the table, not from the screen. A null or blank env becomes an empty string and
    // means not sent yet; any other text ends the method before the question.
    const QString env =
        DM->connection().scalar(QStringLiteral("select env from ctrped where nped=?"), {nped}).toString().trimmed();
    if (!env.isEmpty())
        return false;
    if (ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Considerar Enviado?"), ui::Icon::Question,
                         ui::Yes | ui::No)
        != ui::Yes)
        return false;
    QStringList avisos;
    bool marcou = false;
    try {
        core::Ampulheta ampulheta;
        marcou = MarcaPedidoEnviado(vOp, vCF, avisos);
    } catch (const std::exception& e) {
        unsetCursor();
        ui::error(u8("Não foi possível considerar o pedido enviado:\n") + QString::fromUtf8(e.what()));
        return false;
    }
    unsetCursor();
    // The order was unsent when read above, but the question waits for the user and the row can be
    // marked elsewhere meanwhile. A false result is therefore told as already sent, not as an
    // error.
    if (!marcou) {
        ui::showMessage(QStringLiteral("O pedido ") + QString::number(nped) + QStringLiteral(" já foi considerado enviado."));
        return false;
    }
    avisa(avisos);
    return true;
}

// ---------------------------------------------------------------- auxiliary buttons

bool TFrmPed::BtnAuxClick(const QString& botao)
{
    if (!DM)
        return false;
    const DialogoAuxiliar d = dialogoAuxiliar(botao, vOp);
    const QString titulo = u8(d.titulo);
    // Each entry names a component, a property and a value; an empty component name stands for the
    // dialog itself.
    core::PresetTela dialogo{QStringLiteral("TFrmAuxER"),
                             {{QString(), QStringLiteral("DtsAux"), QString::fromLatin1(d.lista)},
                              {QString(), QStringLiteral("vER"), QString::fromLatin1(d.ver)},
                              {QString(), QStringLiteral("Caption"), titulo},
                              {QString(), QStringLiteral("Hint"), titulo},
                              {QStringLiteral("Panel1"), QStringLiteral("Hint"), titulo},
                              {QStringLiteral("Panel2"), QStringLiteral("Hint"), titulo}}};
    // Adds to the preset by reference, so it has an effect only before abreTela is called.
    const auto mostra = [&dialogo](const char* componente) {
        dialogo.ajustes.push_back({QString::fromLatin1(componente), QStringLiteral("Visible"), true});
    };
    if (botao == QLatin1String("BtnDev")) {
        // Codes "7" and "Q" show the import button and the DevTrocaNF box, which starts unchecked;
        // code "8" shows the import button alone.
        if (vOp == QLatin1String("7") || vOp == QLatin1String("Q")) {
            mostra("BtnImp");
            mostra("DevTrocaNF");
            dialogo.ajustes.push_back({QStringLiteral("DevTrocaNF"), QStringLiteral("Checked"), false});
        } else if (vOp == QLatin1String("8")) {
            mostra("BtnImp");
        }
    } else if (botao == QLatin1String("BtnPed") && operacao_.vTipoCF == QLatin1String("FI")) {
        mostra("BtnFichaLv");
        mostra("BtnEstoque");
    }
    core::abreTela(dialogo, QStringLiteral("BtnAuxClick"));
    // Each button stays on while its list still has rows.
    const char* contada = d.lista;
    // For this button the list to count follows the operation's name in operacao_, not the list
    // the dialog was given.
    if (botao == QLatin1String("BtnRes"))
        contada = operacao_.Op == QLatin1String("NFP Compra") ? "AxDevFF" : "AxReserva";
    // Found by object name, so the text passed as `botao` must equal the name of the widget;
    // without a match nothing is enabled or disabled.
    if (QPushButton* b = findChild<QPushButton*>(botao))
        b->setEnabled(temLinhas(*listaPendente(contada)));
    // A disabled field cannot take the focus, hence the test. Quotations ("O") continue at the
    // title, the other operations at the code.
    if (EdtCod->isEnabled())
        (vOp == QLatin1String("O") ? EdtTit : EdtCod)->setFocus();
    return true;
}

// ---------------------------------------------------------------- issuing

bool TFrmPed::BtnNFClick()
{
    return emiteDoBotao(BtnNF, QStringLiteral("NE"));
}

void TFrmPed::btnNFCeClick()
{
    emiteDoBotao(btnNFCe, QStringLiteral("NC"));
}

void TFrmPed::BtnCupomClick()
{
    // Leaves silently without items, during a save or after the order is recorded.
    if (!DM || !temLinhas(DM->AuxPed) || gravando_ || gravado_)
        return;
    core::Ampulheta ampulheta;
    BtnCupom->setEnabled(false);
    // The type goes to the screen and to the context before SAT() runs, because Faturamento reads
    // vTpNF to decide what happens to the change.
    vTpNF = QStringLiteral("CE");
    ctx().vTipoNF = vTpNF;
    try {
        // Exceptions are caught here because Qt does not support letting them escape from a slot.
        SAT();
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    BtnCupom->setEnabled(!gravado_);
}

// Shared by the two invoice buttons, which differ only in the document type. The button is off
// while EmiteNota runs, which blocks a second click, and comes back only if the order was not
// recorded; an exception is shown and counts as not issued.
bool TFrmPed::emiteDoBotao(QPushButton* botao, const QString& tpNF)
{
    if (!DM || !temLinhas(DM->AuxPed))
        return false;
    botao->setEnabled(false);
    vTpNF = tpNF;
    bool emitiu = false;
    try {
        emitiu = EmiteNota(tpNF);
    } catch (const std::exception& e) {
        ui::error(QString::fromUtf8(e.what()));
    }
    botao->setEnabled(!gravado_);
    return emitiu;
}

} // namespace nvx::sales
