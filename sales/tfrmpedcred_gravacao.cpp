// Ending the store-credit sale: the checks before recording with the finalisation
// dialog, the recording, "Pedido (&Z)", the document buttons and the screen cleared
// for the next sale.
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmpergimp.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/bib/bib_numeronf.h"
#include "invoicing/nfe_service/ajustavencimentos.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/complementonf.h"
#include "sales/emissaovenda.h"
#include "sales/pedido/examevendedor.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/parcelas.h"
#include "sales/pedido/rateio.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/pedido/vendacrediario.h"
#include "sales/tfrmcpfcupom.h"
#include "sales/tfrmped_comum.h"
#include "sales/tfrmpedcred.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::sales {

namespace {

using core::DM;
using nvx::u8;
using namespace tela;

const QString kAtencaoVendaCred = QStringLiteral("Atenção!");

} // namespace

// Stops at the first check that fails, and a total of zero stops it without a message. What
// earlier steps wrote to the buffers, such as the exam prices, is not undone here. vTPNF must
// already hold the document type, as the first checks depend on it.
bool TFrmPedCred::ValidaVendaCred(const QString& finalidade)
{
    db::DataSet& ctr = DM->AuxCtr;
    // 1. The consumer documents are for sales at the counter only.
    if (!texto(ctr, "TRANSP").isEmpty() && vTPNF == QLatin1String("NC")) {
        ui::showMessage(u8("O NFC-e é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
        return false;
    }
    if (!texto(ctr, "TRANSP").isEmpty() && vTPNF == QLatin1String("CE")) {
        ui::showMessage(u8("O SAT é apenas para venda presencial. Para entrega, utilize a opção de NF-e."));
        return false;
    }
    // 2.
    if (VendaParaSiMesmo()) {
        ui::showMessage(u8("Não é possível fazer essa operação para si mesmo!"));
        return false;
    }
    // 3.
    if (ctr[QStringLiteral("TOTALNF")].asFloat() == 0)
        return false;
    // 4.
    switch (ConfereDataDocumento(DtDocto->date(), dataServidor())) {
    // The date is compared with the server's, not the workstation's: a future one is refused, an
    // old one needs a confirmation.
    case DataDocumento::Futura:
        ui::showMessage(u8("A data do documento não pode ser maior que hoje"));
        return false;
    case DataDocumento::MaisDe30Dias:
        // Only an explicit Yes goes on; any other answer ends the validation.
        if (ui::ui().message(kAtencaoVendaCred, u8("Data do documento superior a 30 dias. Continuar?"), ui::Icon::Question,
                             ui::Yes | ui::No)
            != ui::Yes)
            return false;
        break;
    case DataDocumento::Valida:
        break;
    }
    // 5.
    if (vendedor().isEmpty() || !DM->Vendedor.locate(QStringLiteral("CODIGO"), vendedor())) {
        // The locate in this test also places DM->Vendedor on the salesperson, and finalizacao()
        // relies on that row for the default commission.
        ui::showMessage(QStringLiteral("Selecione um vendedor."));
        DBVendedor->setFocus();
        return false;
    }
    if (instituicao().isEmpty()) {
        ui::showMessage(u8("Selecione uma instituição."));
        return false;
    }
    // The box is tested as well as vCF: when it is emptied by hand, MECPFCNPJExit returns early
    // and vCF still holds the previous customer.
    if (vCF.isEmpty() || Bib::SoNumeros(MECPFCNPJ->text()).isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione um cliente."));
        MECPFCNPJ->setFocus();
        return false;
    }
    // 6. Every book sold is held on exam by the salesperson, and is sold at the price
    // it was handed over at: the items take it now, so that the payment is taken on
    // the total the sale is recorded with.
    if (!ChecaItensExameVendedor(windowTitle()))
        return false;
    // Has to come before finalizacao(), which hands the header's TOTALNF to the payment dialog.
    BaixaExameVendedor(QStringLiteral("Venda"));
    MostraTotais();
    // 7.
    if (!finalizacao())
        return false;
    // 8. Store credit asked beyond what the customer has.
    const QString fpg = texto(ctr, "FPG");
    // The question is repeated for each payment counted: with two above the credit it is asked
    // twice, and one answer other than Yes ends the validation. Only the forms "OU" and "CL" in
    // the header lead here.
    if (Bib::UmDe(fpg, {"OU", "CL"}))
        for (int n = PagamentosAcimaDoCredito(vCredCliente); n > 0; --n)
            if (ui::ui().message(kAtencaoVendaCred,
                                 u8("Não existe crédito do cliente suficiente para esta operação\rContinuar?"),
                                 ui::Icon::Question, ui::Yes | ui::No)
                != ui::Yes)
                return false;
    // 9.
    if (Bib::ChecaCadastroNF(0, true))
        return false;
    // 10.
    RateiaDespesas();
    // Runs once RateiaDespesas() has been through the items, so the taxes are checked on the rows
    // as they will be recorded.
    if (!ValidaImpostosItens(vOp, vUF, vTPNF, vSerie, vFJ, QStringLiteral("Direta"), QStringLiteral("Comercial"), QString(),
                             Contribuinte, false, true))
        return false;
    // 11.
    DM->AuxPed.first();
    // The sale takes the CFOP of its first item: items with 5102 and then 5405 are recorded under
    // 5102. EmiteNotaCred may sort the items by title, but only after this has been read.
    vCFOP = texto(DM->AuxPed, "CFOP");
    // 12.
    if (finalidade == QLatin1String("EmitirNF"))
        return true;
    // A company that issues NF-e has its document service checked, once this
    // installation issues documents at all.
    if (Bib::FlagEmpresa("NFE")) {
        // With the NFE flag the answer of the document service decides alone, and the printer
        // question below is not asked.
        return core::ServicoNFeAtivo(vTPNF);
    }
    return ui::ui().message(QStringLiteral("Impressão de Nota Fiscal!"),
                            QStringLiteral("Verifique se a impressora está OK antes de continuar"), ui::Icon::Warning,
                            ui::Ok | ui::Cancel)
        != ui::Cancel;
}

// The payment taken in the finalisation dialog, its rows left in DM->AxPgto.
bool TFrmPedCred::finalizacao()
{
    // The payment form comes from the header buffer, not from the DBFpg box.
    const QString fpg = texto(DM->AuxCtr, "FPG");
    // 1.
    const bool aPrazo = DM->FPG.active() && DM->FPG.locate(QStringLiteral("CODIGO"), fpg)
        && DM->FPG[QStringLiteral("CTAREC")].asBoolean();
    // Customer 000001 may not buy on a form whose CTAREC is set. A form not found in DM->FPG, or
    // that table being closed, counts as not on credit and passes.
    if (aPrazo && vCF == QLatin1String("000001")) {
        ui::showMessage(u8("Não é possível vender a prazo para CONSUMIDOR"));
        DBFpg->setFocus();
        return false;
    }
    // 2.-3.
    core::PresetTela fat{QStringLiteral("TFrmFat"),
                         {{QString(), QStringLiteral("Configura()"),
                           QVariantList{fpg, vCF, vendedor(), 0, DM->AuxCtr[QStringLiteral("PARC")].asInteger(),
                                        DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 0.0,
                                        DM->AuxCtr[QStringLiteral("VLICMSST")].asFloat(), DtDocto->date()}},
                          {QStringLiteral("EdtVendedor"), QStringLiteral("Enabled"), false},
                          {QStringLiteral("LblComissao"), QStringLiteral("Visible"), true},
                          {QStringLiteral("CEComissao"), QStringLiteral("Visible"), true},
                          {QStringLiteral("CEComissao"), QStringLiteral("ReadOnly"), false}}};
    // For these forms the document number, bank and complement fields are disabled. The
    // adjustments must be in the list before the dialog opens on the next statement.
    if (Bib::UmDe(fpg, {"BR", "DC", "RR", "R$"}))
        for (const char* c : {"EdtNDocto", "LblNDocto", "EdtBanco", "LblBanco", "EdtCompl", "LblCompl"})
            fat.ajustes.push_back({QString::fromLatin1(c), QStringLiteral("Enabled"), false});
    const QVariantMap r = core::escolheEmTela(fat, this, QStringLiteral("ValidaVendaCred"));
    // 4.
    const QString vendedorFat = r.value(QStringLiteral("EdtVendedor")).toString().trimmed();
    // The salesperson and the commission are taken over before ModalResult is looked at, so they
    // are kept even when the dialog is cancelled.
    if (!vendedorFat.isEmpty())
        GravaCampoAuxCtr(QStringLiteral("Vendedor"), vendedorFat, QStringLiteral("T"));
    // The rate typed; the salesperson's own when the dialog gives none.
    const QVariant comissao = r.value(QStringLiteral("CEComissao"));
    // Only a missing value falls back to the salesperson's own rate: a typed 0 is a valid answer
    // and stays 0.
    comissao_ = comissao.isValid() ? db::Field::toDouble(comissao)
                                   : DM->Vendedor[QStringLiteral("COMISSAO")].asFloat();
    const bool ok = r.value(QStringLiteral("ModalResult")).toInt() == ui::mrOk;
    // Cash received above the sale: the change is given back, not recorded.
    if (ok)
        TiraTrocoDoDinheiro(Currency::fromDouble(db::Field::toDouble(r.value(QStringLiteral("vlTroco")))));
    // The payment rows are left at the first one on acceptance and on refusal alike, for whoever
    // reads them next.
    if (DM->AxPgto.active())
        DM->AxPgto.first();
    return ok;
}

// Collects the screen's fields into a VendaCrediario and records it. GravaVendaCrediario returns
// the text of the failure, or nothing when the sale went in. After a success the callers read the
// order number from contexto().vNPED.
bool TFrmPedCred::GravarPedCred()
{
    VendaCrediario venda;
    venda.cfop = vCFOP;
    venda.natOp = vNatOP;
    venda.dataDocumento = DtDocto->date();
    venda.comissao = comissao_;
    venda.instituicao = instituicao();
    venda.cpfcnpjCliente = ultimoCPF_;
    // Empty except while EmiteSATCred runs, which sets it just before calling here.
    venda.notaFiscal = notaFiscal_;
    std::optional<QString> falha;
    {
        // The inner block ends the hourglass before a failure is shown.
        core::Ampulheta ampulheta;
        falha = GravaVendaCrediario(venda);
    }
    MostraTotais();
    if (!falha)
        return true;
    ui::ui().message(QStringLiteral("Atenção"), *falha, ui::Icon::Error);
    return false;
}

// Brings the screen back to a sale without a customer. It must run only after the order number has
// been used, since it zeroes vNPED.
void TFrmPedCred::LimpaForm()
{
    mascara(QString());
    MECPFCNPJ->clear();
    limpaPainel();
    // Without this, typing the same CPF for the next sale would only mask the box and not load the
    // customer.
    ultimoCPF_.clear();
    comissao_ = 0;
    vCF.clear();
    vFJ = QStringLiteral("F");
    vUF = empr("ESTADO");
    vCredCliente = vSaldo_Aberto = Currency();
    BtnCF->setEnabled(false);
    core::contexto().vNPED = 0;
    novaVenda();
    // Salesperson, payment form and instalments stay for the next sale.
    if (!vendedor().isEmpty())
        GravaCampoAuxCtr(QStringLiteral("Vendedor"), vendedor(), QStringLiteral("T"));
    // Written from the controls after novaVenda() has run, so the new header agrees with what the
    // screen still shows.
    GravaCampoAuxCtr(QStringLiteral("FPG"), DBFpg->currentText().trimmed(), QStringLiteral("T"));
    DBParcChange();
    MostraTotais();
    MECPFCNPJ->setFocus();
}

// Validation takes the payment first, then the print dialog is asked. Cancelling either of them
// leaves the sale unrecorded and still on the screen.
void TFrmPedCred::BtnXClick()
{
    // 1.
    if (!ValidaVendaCred(QString()))
        return;
    // 2.
    {
        core::TFrmPergImp pergunta(this);
        if (pergunta.showModal() == ui::mrCancel)
            return;
    }
    // 3.
    if (!GravarPedCred())
        return;
    // 4.
    ui::showMessage(QStringLiteral("Pedido gerado: ") + QString::number(core::contexto().vNPED));
    BtnGravar->setEnabled(false);
    LimpaForm();
}

void TFrmPedCred::BtnNFClick(const QString& tpnf)
{
    core::Ampulheta ampulheta;
    // "&NFCe" turns "N&Fe" off and on, as "N&Fe" does itself.
    BtnNF->setEnabled(false);
    // The button comes back on every way out of the emission, early returns and exceptions
    // included.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{BtnNF};
    // Set before EmiteNotaCred because ValidaVendaCred tests the type; the context holds the same
    // value for code outside this form.
    vTPNF = tpnf;
    core::contexto().vTipoNF = tpnf;
    EmiteNotaCred();
}

void TFrmPedCred::BtnComplClick()
{
    EditaComplementoNF();
    if (!DM->AuxCtr.active())
        return;
    // Copied from the header because EmiteNotaCred passes vOBSNF to the document's arguments.
    vOBSNF = DM->AuxCtr[QStringLiteral("OBSNF")].asString();
    MostraTotais();
}

// Validates, reserves a number, records the sale, creates the document, stores it and asks for its
// authorisation. A failure up to the recording keeps the sale on the screen to be tried again. Any
// failure after it clears the screen, because the sale already exists and must not be recorded
// twice.
void TFrmPedCred::EmiteNotaCred()
{
    core::ContextoOperacao& c = core::contexto();
    // 1.-3.
    vDtEmissao = dataServidor();
    if (!ValidaVendaCred(QStringLiteral("EmitirNF")))
        return;
    // Unless ORDEMPED is "E" the items are put in title order, before the sale is recorded and the
    // document is created.
    if (empr("ORDEMPED") != QLatin1String("E"))
        DM->AuxPed.setIndexFieldNames(QStringLiteral("TITULO"));
    DM->AuxPed.first();
    // 4.
    const QString nome = NomeDocumentoVenda(vTPNF);
    // "NC" has its own series, which must be set before the number is reserved for that type and
    // series. The CPF asked here is ready when DefineNFAuxCtr reads c.CPFCupom. Other types keep
    // the series vSerie already holds.
    if (vTPNF == QLatin1String("NC")) {
        vSerie = core::principal().vSerieNFCe;
        PerguntaCPFCupom(vCF, QStringLiteral("NFCe"));
    }
    // 5.
    vNF = Bib::ReservaNumeroNF(vTPNF, vSerie);
    // Without a number nothing is recorded: this return comes before GravarPedCred.
    if (vNF.isEmpty()) {
        ui::ui().message(kAtencaoVendaCred, QStringLiteral("Erro ao gerar número da nota!"), ui::Icon::Warning);
        Bib::DevolveNumeroNF(vTPNF, vSerie, QString());
        return;
    }
    // 6.-7. The due dates the document may not carry in the past move before the sale records.
    DefineNFAuxCtr(vNF, vTPNF, vSerie, c.CPFCupom);
    core::Ampulheta ampulheta;
    XML.clear();
    invoicing::AjustaVencimentosNFe(DM->AxPgto);
    if (!GravarPedCred()) {
        // GravarPedCred has already shown the cause. The hourglass goes off, and the reserved
        // number is handed back with a text naming the document.
        ampulheta.desliga();
        Bib::DevolveNumeroNF(vTPNF, vSerie, QStringLiteral("Atenção! O pedido da ") + nome + QStringLiteral(" não foi gravado. Verifique"));
        return;
    }
    // Copied now because LimpaForm, called by encerra, sets vNPED to 0.
    const int nped = c.vNPED;
    // Clearing vTPNF keeps the next sale from being checked under this document's type, and vSerie
    // returns to the series of the ordinary invoice.
    const auto encerra = [this] {
        LimpaForm();
        vNF.clear();
        vTPNF.clear();
        vSerie = core::principal().vSNFisc;
    };
    // The sale is recorded: the screen never keeps it for a second recording.
    const auto gravadaSemNota = [&](const QString& motivo) {
        ampulheta.desliga();
        ui::ui().message(kAtencaoVendaCred,
                         motivo + QStringLiteral("\r") + QStringLiteral("A venda foi gravada e a nota poderá ser emitida em NF Posterior"),
                         ui::Icon::Warning);
        encerra();
    };
    // 8.
    db::DataSet& cab = DM->AuxCtr;
    invoicing::ArgumentosNFe a = ArgumentosDoCabecalho(vOp, vCF, vNatOP, vCFOP, vOBSNF, vTPNF);
    // Instalments and form joined, such as "3 BR". It is read from the screen while the fields
    // still belong to this sale, as are the lines below.
    a.FPGRed = DBParc->text().trimmed() + QLatin1Char(' ') + DBFpg->currentText().trimmed();
    a.FPG = DBFpg->currentText().trimmed();
    a.NF = vNF.toInt();
    a.Serie = vSerie.toInt();
    a.Parcelas = DBParc->text().trimmed().toInt();
    a.Nped = nped;
    a.DtEmissao = vDtEmissao;
    a.DtSaida = vDtEmissao;
    invoicing::TFrmNFE* servico = invoicing::FrmNFE;
    XML = CriaDocumentoVenda(a);
    // XML carries either the document or the text of an error. In the second case the number is
    // handed back and that text becomes the reason shown to the user.
    if (invoicing::RespostaDeErro(XML)) {
        Bib::DevolveNumeroNF(vTPNF, vSerie, QString());
        gravadaSemNota(XML);
        return;
    }
    // 9.
    QString etapa;
    // etapa is filled in by the call, and the message uses it to tell where the storing stopped.
    if (!GravaNumeroNF(vOp, vTPNF, vNF, vSerie, vCFOP, vNatOP, XML, QString(), vUF, vFJ, nome, QString(), QString(), true,
                       QDateTime(vDtEmissao, QTime(0, 0)), 9, etapa)) {
        gravadaSemNota(u8("Erro ao gravar a ") + nome + u8(" para emissão: ") + etapa);
        return;
    }
    // 10.
    bool autorizada = false;
    // The sale and its invoice are already stored, so an exception must not escape: it would skip
    // encerra() and leave a recorded sale on the screen.
    try {
        c.VendaOnLine = false;
        autorizada = servico->EmitirNFe(vTPNF, XML, vOp);
        GravaRetornoNFe(QString::number(nped), XML, servico->MsgRetorno, servico->MsgMotivo);
    } catch (const std::exception& e) {
        // A reason already given by the service is kept; the exception's text is used only when
        // there is none.
        if (servico->MsgMotivo.isEmpty())
            servico->MsgMotivo = QString::fromUtf8(e.what());
        // Also covers a failure in GravaRetornoNFe after EmitirNFe had answered true: the document
        // is then reported as not authorised and is not delivered.
        autorizada = false;
    }
    ampulheta.desliga();
    // 11.-12.
    if (autorizada)
        EntregaDocumento(vTPNF, XML, vNF, vSerie, texto(cab, "TRANSP"), false);
    else
        ui::ui().message(kAtencaoVendaCred,
                         MensagemNaoAutorizada(nome, servico->MsgMotivo, servico->MsgRetorno, QStringLiteral(" ")),
                         ui::Icon::Warning);
    // 13.
    encerra();
}

void TFrmPedCred::BtnCupomClick()
{
    core::Ampulheta ampulheta;
    // Disabled while the coupon is under way, so a second click cannot start the same sale again;
    // the guard below enables it on every way out.
    BtnCupom->setEnabled(false);
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{BtnCupom};
    vTPNF = QStringLiteral("CE");
    core::contexto().vTipoNF = vTPNF;
    EmiteSATCred();
}

void TFrmPedCred::EmiteSATCred()
{
    core::ContextoOperacao& c = core::contexto();
    vDtEmissao = dataServidor();
    // 1.-2.
    const auto reabreParte = [this] {
        // DM->CF is reopened only when it is closed, empty or on another customer. This is done
        // before the validation and again before the recording, as the steps between may have
        // moved it.
        if (!DM->CF.active() || DM->CF.isEmpty() || texto(DM->CF, "CODIGO") != vCF)
            Bib::AbreCliforn(texto(DM->AuxCtr, "TIPO"), vCF);
    };
    reabreParte();
    if (!ValidaVendaCred(QString()))
        return;
    // 3.-5.
    PreparaCupomSAT(vCF);
    BtnCupom->setEnabled(false);
    BtnGravar->setEnabled(false);
    core::Ampulheta ampulheta;
    reabreParte();
    // 6.-7. The sale and its invoice row waiting for the coupon program, together.
    const QString op = vOp, cfop = vCFOP, natOp = vNatOP, xml = XML, uf = vUF, fj = vFJ;
    const QDateTime emissao(vDtEmissao, QTime(0, 0));
    notaFiscal_ = [op, cfop, natOp, xml, uf, fj, emissao] {
        GravaNFiscal(op, cfop, natOp, QString(), xml, uf, fj, QString(), QString(), emissao, true, 5);
    };
    const bool gravou = GravarPedCred();
    // Dropped at once, on success and on failure, so a later sale by another button does not also
    // write a SAT invoice row.
    notaFiscal_ = nullptr;
    if (!gravou) {
        ampulheta.desliga();
        // Nothing was recorded, so the screen keeps the sale and LimpaForm is not reached.
        ui::showMessage(QStringLiteral("Atenção! O pedido da ") + QStringLiteral("SAT")
                        + QStringLiteral(" não foi gravado. Verifique"));
        return;
    }
    // 8. The sale is recorded: what the hand-off meets is told and the screen cleared.
    const int nped = c.vNPED;
    // The hourglass goes off before the hand-off, which may have messages to show. LimpaForm
    // follows without looking at how it went, since the sale and its invoice row already exist.
    ampulheta.desliga();
    EntregaAoSAT(nped);
    // 9.
    LimpaForm();
}

} // namespace nvx::sales
