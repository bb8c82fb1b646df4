// Issuing from the order screen: "&NFe" and "N&FCe" post the operation with its
// invoice row and have its document built, authorised, printed, mailed and
// uploaded; "C&ompl"; "&Email" and the boleto and label offers after a sale.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "exchange/tfrmsincapi.h"
#include "invoicing/nfe_service/ajustavencimentos.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/tfrmnfe.h"
#include "mail/tfrmemail.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/complementonf.h"
#include "sales/emissaovenda.h"
#include "sales/pedido/seguimentogravacao.h"
#include "sales/pedido/boletospedido.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/tfrmcpfcupom.h"
#include "sales/tfrmped.h"
#include "sales/tfrmped_comum.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

// Issues the invoice of an order and handles what follows a sale: the export of a transfer, the
// boletos, the label and the e-mail. EmiteNota reserves the invoice number, has the document
// built, posts the order together with its invoice row and then asks for the authorisation. Until
// the posting succeeds, a failure ends the attempt; after it the order stands, whatever the
// authorisation brings. The steps share the header, item and payment buffers in DM and the
// operation context, whose order number links the posting to the later offers.
const QString kAtencaoEmissao = QStringLiteral("Atenção!");

} // namespace

bool TFrmPed::EmiteNota(const QString& tpNF)
{
    // Refuses a second call while one is running, and any call once the order is saved. The return
    // value tells whether the order was recorded, not whether the invoice was authorised: a
    // refused invoice still returns true.
    if (gravando_ || gravado_ || !DM)
        return false;
    // The SAT road hands the sale to the coupon program; it is not part of this screen yet.
    if (tpNF != QLatin1String("NE") && tpNF != QLatin1String("NC"))
        return pendente("SAT");
    // Holds gravado_ by reference and reads it on the way out, so each return below leaves
    // "&Gravar" in the state that fits what happened by then.
    EmGravacao emCurso(gravando_, gravado_, BtnGravar);
    core::ContextoOperacao& c = ctx();
    // 1.-4.
    if (Bib::FaltaDadosEmpresa())
        return false;
    vTpNF = tpNF;
    c.vTipoNF = tpNF;
    // Drops the CPF of an earlier sale, since the context outlives this screen's call; the
    // question further down comes after the validation and may leave it blank.
    if (tpNF == QLatin1String("NC"))
        c.CPFCupom.clear();
    Bib::AbreCliforn(texto(DM->AuxCtr, "TIPO"), vCF);
    if (!ValidaPedido(QStringLiteral("EmitirNF")))
        return false;
    // 5.
    const QString nome = NomeDocumentoVenda(tpNF);
    if (tpNF == QLatin1String("NC")) {
        // The series must be set before ReservaNumeroNF, which takes the number within that
        // series.
        vSerie = core::principal().vSerieNFCe;
        PerguntaCPFCupom(vCF, QStringLiteral("NFCe"));
    }
    // 6.
    vNF = Bib::ReservaNumeroNF(tpNF, vSerie);
    if (vNF.isEmpty()) {
        Bib::DevolveNumeroNF(tpNF, vSerie, QStringLiteral("Erro ao gerar número da nota!"));
        return false;
    }
    // 7. The number taken stays skipped when nothing is posted under it.
    core::Ampulheta ampulheta;
    // An order number is needed before the document can be built. The hourglass goes off first, so
    // that it isn't showing while the failure is dealt with.
    if (CriaCtr(vOp) == 0 || c.vNPED == 0) {
        ampulheta.desliga();
        Bib::DevolveNumeroNF(tpNF, vSerie, QStringLiteral("Erro ao gerar número do pedido!"));
        return false;
    }
    const int nped = c.vNPED;
    // 8.-9.
    if (empr("ORDEMPED") != QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    DM->AuxPed.first();
    // The header gets the number, kind, series and CPF before ArgumentosDoCabecalho and the
    // posting make use of it.
    DefineNFAuxCtr(vNF, tpNF, vSerie, c.CPFCupom);
    BtnGravar->setEnabled(false);
    XML.clear();
    // Due dates the document may not carry in the past move before both are written.
    const invoicing::VencimentosAjustados vencimentos = invoicing::AjustaVencimentosNFe(DM->AxPgto);
    // 10.
    db::DataSet& cab = DM->AuxCtr;
    // The server's clock is read once, so the document's dates and the invoice row carry the same
    // moment even if the work runs past midnight.
    const QDateTime agora = core::agoraServidor();
    invoicing::ArgumentosNFe a = ArgumentosDoCabecalho(vOp, vCF, vNatOP, vCFOP, vOBSNF, tpNF);
    a.vEntrega = texto(cab, "ENTREGA").toInt();
    a.Rastreamento = texto(cab, "RASTREAMENTO");
    // Joins the number of instalments and the payment form: "3" and "BOLETO" give "3 BOLETO".
    a.FPGRed = DBParc->text().trimmed() + QLatin1Char(' ') + vFPG;
    a.FPG = vFPG;
    a.UFEmb = UFEmb;
    a.LocEmb = LocEmb;
    a.NPedCli = vNPedCli;
    a.NF = vNF.toInt();
    a.Serie = vSerie.toInt();
    a.Parcelas = DBParc->text().trimmed().toInt();
    a.Nped = nped;
    a.NSite = vNSite;
    a.DtEmissao = agora.date();
    a.DtSaida = agora.date();
    invoicing::TFrmNFE* servico = invoicing::FrmNFE;
    // XML holds either the document or an error text, and RespostaDeErro tells them apart. It must
    // be tested before XML is stored or sent.
    XML = CriaDocumentoVenda(a);
    // 11. No header exists yet: the number is given back and nothing else was written.
    if (invoicing::RespostaDeErro(XML)) {
        // Both failures after the due dates were moved put the old dates back, so that a new
        // attempt starts from what the user entered.
        invoicing::DesfazVencimentosNFe(DM->AxPgto, vencimentos);
        Bib::DevolveNumeroNF(tpNF, vSerie, QString());
        // Without this, leaving the method would put "&Gravar" back as it was on entry.
        emCurso.desligaGravar();
        ampulheta.desliga();
        ui::ui().message(kAtencaoEmissao, XML, ui::Icon::Warning);
        return false;
    }
    // 12. The document carries the change; the cash row is lowered by it.
    if (tpNF == QLatin1String("NC") && vlTroco > Currency())
        vlTroco = TiraTrocoDoDinheiro(vlTroco, false);
    // 13.-14.1 The operation and its invoice row (status 9) in one transaction.
    ArgumentosLancamento l{vOp, vCFOP, vNatOP, vNomeArq, UFEmb, LocEmb, Autorizado, true, vCambio.toDouble()};
    // The lambda works on copies, so the invoice row gets the values of this document even if the
    // screen's fields change. l0 is copied before the step is assigned and so doesn't contain the
    // step itself.
    const QString xml = XML, nf = vNF, serie = vSerie, uf = vUF, fj = vFJ;
    l.seguimento = [l0 = l, tpNF, xml, nf, serie, uf, fj, nome, agora] {
        QString etapa;
        GravaNumeroNFNaOperacao(l0.op, tpNF, nf, serie, l0.cfop, l0.natOp, xml, QString(), uf, fj, nome, QString(),
                                QString(), agora, 9, etapa);
    };
    l.etapaSeguimento = QStringLiteral("NOTA FISCAL DO PEDIDO");
    // Comes after the invoice step is assigned: assigning l.seguimento later would overwrite what
    // is added here.
    AcrescentaSeguimento(l, seguimentoFaturado, etapaSeguimentoFaturado);
    if (!GravaOperacao(l)) {
        invoicing::DesfazVencimentosNFe(DM->AxPgto, vencimentos);
        ampulheta.desliga();
        Bib::DevolveNumeroNF(tpNF, vSerie, QStringLiteral("Atenção! O pedido não foi gravado. Verifique"));
        return false;
    }
    concluiGravacao(nped);
    // 14.2 From here on the operation is recorded: failures are told and swallowed.
    bool autorizada = false;
    try {
        // Set before the call, so that the service finds the right value while it issues the
        // document.
        c.VendaOnLine = cab[QStringLiteral("NSITE")].asInteger() > 0;
        autorizada = servico->EmitirNFe(tpNF, XML, vOp);
        GravaRetornoNFe(QString::number(nped), XML, servico->MsgRetorno, servico->MsgMotivo);
    } catch (const std::exception& e) {
        // The service's own reason is kept when it has one; the exception's text fills in just
        // when that is empty.
        servico->MsgMotivo = servico->MsgMotivo.isEmpty() ? QString::fromUtf8(e.what()) : servico->MsgMotivo;
        autorizada = false;
    }
    ampulheta.desliga();
    if (autorizada) {
        // 14.3
        EntregaDocumento(tpNF, XML, vNF, vSerie, texto(cab, "TRANSP"), true);
        // The label must hold the number before EmailBoletoEtiqueta runs, because the transfer
        // export reads the order number from it.
        LblNPed->setText(QString::number(nped));
        EmailBoletoEtiqueta();
    } else {
        // 14.4
        ui::ui().message(kAtencaoEmissao,
                         MensagemNaoAutorizada(nome, servico->MsgMotivo, servico->MsgRetorno, QStringLiteral("\r")),
                         ui::Icon::Warning);
    }
    // 15.
    setModalResult(ui::mrOk);
    return true;
}

void TFrmPed::BtnComplClick()
{
    EditaComplementoNF();
    if (!DM || !DM->AuxCtr.active())
        return;
    // The screen keeps its own copies of these header fields, and both printing and issuing read
    // the copies. They are refreshed after the edit, and the memo is replaced by the new OBSNF
    // text.
    vNPedCli = texto(DM->AuxCtr, "NPEDCLI");
    vOBSNF = DM->AuxCtr[QStringLiteral("OBSNF")].asString();
    Memo1->setPlainText(vOBSNF);
    MostraTotais();
}

void TFrmPed::abreExportacaoFilial(int rotina, const QString& processo, const QString& comando)
{
    // The export screen reads the order's number from the operation context and its
    // items from the item buffer.
    const int nped = LblNPed->text().toInt();
    // A label without a number converts to 0 and leaves the context's number in place.
    if (nped > 0)
        ctx().vNPED = nped;
    core::abreTela({QStringLiteral("AbreRotEmail"),
                    {{QString(), QStringLiteral("Tipo"), rotina},
                     {QString(), QStringLiteral("Caption"), processo},
                     {QString(), QStringLiteral("vFilialDest"), vCF},
                     {QString(), QStringLiteral("vTotalExp"), DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat()}}},
                   comando);
}

void TFrmPed::ExportaTransfSaida(const QString& comando)
{
    // Does nothing unless all three conditions hold, so callers can call it after every posting
    // without testing the operation first.
    if (vOp == QLatin1String("9") && ctx().Op == u8("Transf.Saída") && core::BancosSeparados())
        abreExportacaoFilial(2, u8("Transferência de Saída"), comando);
}

void TFrmPed::EmailBoletoEtiqueta()
{
    // Read before the export, which may overwrite the context's number with the one on the label.
    const int nped = ctx().vNPED;
    ExportaTransfSaida(QStringLiteral("EmailBoletoEtiqueta"));
    const bool venda = vOp == QLatin1String("2") || vOp == QLatin1String("I") || vOp == QLatin1String("L");
    // 1.
    if (venda && vBoleto && DM->Empr[QStringLiteral("IMPBOLVD")].asBoolean()
        && ui::ui().message(QStringLiteral("Atenção!!!"), QStringLiteral("Deseja imprimir o(s) Boleto(s)?"),
                            ui::Icon::Question, ui::Yes | ui::No)
               == ui::Yes)
        core::abreTela(PresetBoletosDoPedido(nped), QStringLiteral("EmailBoletoEtiqueta"));
    // 2.
    if ((vOp == QLatin1String("2") || vOp == QLatin1String("I")) && vCF != kConsumidor
        && DM->Empr[QStringLiteral("IMPETIQVD")].asBoolean()
        && ui::ui().message(kAtencaoEmissao, QStringLiteral("Deseja imprimir a etiqueta?"), ui::Icon::Question,
                            ui::Yes | ui::No)
               == ui::Yes)
        ImpEtiq();
}

void TFrmPed::BtnEmailClick()
{
    db::DataSet& cab = DM->AuxCtr;
    // 1.-3.
    if (!cab.active() || cab[QStringLiteral("TOTALNF")].asFloat() == 0)
        return;
    if (BtnGravar->isEnabled()) {
        ui::ui().message(kAtencaoEmissao, QStringLiteral("Você deve gravar os dados antes de enviar"), ui::Icon::Warning);
        return;
    }
    // A filled ENV marks an order already sent: sending again needs a Yes, and step 6 doesn't
    // offer to mark it once more.
    if (!texto(cab, "ENV").isEmpty()
        && ui::ui().message(kAtencaoEmissao, QStringLiteral("Pedido já enviado. Continuar?"), ui::Icon::Question,
                            ui::Yes | ui::No)
               != ui::Yes)
        return;
    // 4. An order to an on-line supplier goes into its system.
    if (core::principal().UsaEstFornecedor && exchange::FrmSincAPI && exchange::FrmSincAPI->FornecedorOnLine(vCF)) {
        const QString nome = texto(DM->FFExt, "NOME");
        if (nome == QLatin1String("Catavento"))
            EnviaPedidoCatavento();
        else if (nome == u8("Inovação"))
            EnviaPedidoInovacao();
        unsetCursor();
        setModalResult(ui::mrOk);
        return;
    }
    // A branch order between databases of their own goes as its export file, which the
    // export screen saves or mails; whatever it did, the order may be marked sent.
    if (vOp == QLatin1String("X") && core::BancosSeparados()) {
        abreExportacaoFilial(6, QStringLiteral("Pedido de Filial"), QStringLiteral("BtnEmail"));
        // An order marked earlier isn't offered again; if the user declines, the screen stays
        // open.
        if (texto(cab, "ENV").isEmpty() && ConsideraEnviado())
            setModalResult(ui::mrOk);
        unsetCursor();
        return;
    }
    // 5.
    const QString operacao = ctx().Op;
    // Kept outside the block because the form is gone by the time the question about marking the
    // order comes up.
    bool enviou = false;
    {
        mail::TFrmEmail form(this);
        form.LblOp->setText(operacao + QLatin1Char(':'));
        form.LblDescricao->setText(LblNPed->text() + QStringLiteral(" - ") + lblData->text());
        form.vNPed = LblNPed->text();
        form.MemoEmail->setPlainText(Memo1->toPlainText());
        // "Ped Filial" and the other operations have their own body routine; for "Pedido" neither
        // runs, and the notes set above remain the message.
        if (operacao == QLatin1String("Ped Filial"))
            form.Corpo_FornFil();
        else if (operacao != QLatin1String("Pedido"))
            form.Corpo_Pedido();
        try {
            // An exception is shown and the flow goes on: Enviou is still read, so a message sent
            // before the error counts.
            form.showModal();
        } catch (const std::exception& e) {
            ui::error(QString::fromUtf8(e.what()));
        }
        enviou = form.Enviou;
    }
    // 6.
    if (enviou && pedidoNaoFaturado(vOp) && texto(cab, "ENV").isEmpty() && ConsideraEnviado())
        setModalResult(ui::mrOk);
    unsetCursor();
}

} // namespace nvx::sales
