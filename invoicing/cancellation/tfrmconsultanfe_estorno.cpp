// The mode "Estorno/Ajuste NFe" of the NF-e screen: an authorised note of a purchase
// return, a consignment return, a symbolic consignment return, a donation or a
// future-delivery sale whose cancellation term has passed is undone by a reversal
// NF-e in the opposite direction. The orders' cancellation and the reversal note
// (numbered, built and recorded) are one transaction; only the sending follows it.
#include "core/bib/bib_numeronf.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/cancellation/emissaoestorno.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/notafiscal.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <optional>

namespace nvx::invoicing {

namespace {

using core::DM;

// One caption for the error, warning and refusal dialogs of this mode.
const QString kAtencaoEstorno = QStringLiteral("Atenção!");

void erroEstorno(const QString& texto)
{
    ui::ui().message(kAtencaoEstorno, texto, ui::Icon::Error);
}

} // namespace

// Looks for an order of the invoice that can still be reversed. When one is found, its operation
// code stays in opAjuste_ for EstornaNFe and leNota loads the note; otherwise the user gets a
// message, the focus returns to the number and the result is false.
bool TFrmConsultaNFe::pesquisaEstorno(int numero)
{
    // Emptied before the search, so a failed one cannot leave the operation of the note found
    // earlier.
    opAjuste_.clear();
    // A bx of '0' or any other text drops the order; null and blank pass. Only the first row is
    // read, so an invoice over orders 101, 102 and 103 is represented by 101, the lowest number.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select nped, op from ctr where filial=? and nf=? and tpnf='NE' and op in ('7','8','Q','K','I')"
                       " and (bx is null or trim(bx)='') order by nped"),
        {core::principal().vFilial, numero});
    int nped = 0;
    if (q.next()) {
        nped = int(db::Field::toInt(q.value(0)));
        opAjuste_ = q.value(1).toString().trimmed();
    }
    q.finish();
    // Zero means that no row came back. The query cannot tell the three causes apart, so one
    // message names them all.
    if (nped == 0) {
        erroEstorno(QStringLiteral("Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r- Nota estornada/cancelada\r"
                                   "- Operação inválida"));
        NFe->setFocus();
        return false;
    }
    leNota(QStringLiteral("nped=? and nossanf=?"), {nped, true});
    return true;
}

// Works on the note and on opAjuste_ as a successful pesquisaEstorno left them. Up to Estorna a
// return leaves the orders as they were; after it the reversal stands, whatever the sending
// brings.
void TFrmConsultaNFe::EstornaNFe()
{
    // 1.
    const QString motivo = EdMotivo->text().simplified();
    // The length is taken after simplified(), so padding does not count: "erro    de    nota"
    // becomes "erro de nota", 12 characters, and is refused.
    if (motivo.length() < 15) {
        erroEstorno(QStringLiteral("Informe o motivo do estorno com no mínimo 15 caracteres."));
        EdMotivo->setFocus();
        return;
    }
    // 2 and 3.
    std::optional<core::Ampulheta> ampulheta(std::in_place);
    const bool simula = DM->connection().scalar(QStringLiteral("select simulanfe from base")).toBool();
    // With simulanfe set the service is not asked and the note counts as authorised.
    const QString status = simula ? QStringLiteral("Autorizada")
                                  : servicosNFeCancelamento().ConsultarNFe(nota.dtemissao, nota.xml,
                                                                           QStringLiteral("Status"), nota.tpnf);
    vStatus = status;
    if (status != QLatin1String("Autorizada")) {
        // The hourglass sits in an optional so that it can end here, before a dialog opens, and
        // not at the return.
        ampulheta.reset();
        if (status == QLatin1String("Cancelada")) {
            ui::showMessage(QStringLiteral("Nota já cancelada no SEFAZ!"));
            NFe->setFocus();
        } else if (status == QLatin1String("Inexistente")) {
            ui::showMessage(QStringLiteral("Nota inexistente na base do SEFAZ!"));
        } else {
            // Any other answer of the service is shown as it came.
            ui::showMessage(status);
        }
        return;
    }
    // 4. The orders of the invoice, reversed without the checks of the cancellation
    // screen; the reversal note is its follow-up step.
    CancelamentoNF canc(vNomeArq_);
    DM->Ctr.close();
    if (!canc.AbreOperacao(nota.nped, vTipoReg_))
        return;
    canc.AxNF = canc.CabecalhosDaNota();
    canc.Memo = motivo;
    // Carries data both ways: the fields filled here go into the emission, and the number, order,
    // file, code and error texts are read back from it after Estorna.
    EmissaoEstorno e;
    e.opNota = opAjuste_;
    e.esNota = nota.es;
    e.tipoReg = vTipoReg_;
    e.nomeArq = vNomeArq_;
    e.motivo = motivo;
    e.chave = nota.chave();
    e.serie = core::principal().vSNFisc;
    // Holds e and canc by reference, and both live until this method returns. canc.Registros is
    // read when the step runs, not when it is assigned here.
    canc.seguimento = [&e, &canc](db::Connection& c, int) { EmiteNFeEstornoNaTransacao(e, c, canc.Registros); };
    canc.etapaSeguimento = QStringLiteral("NFe de Estorno");
    const std::optional<CancelamentoNF::Falha> falha = canc.Estorna();
    ampulheta.reset();
    if (falha) {
        // Nothing stayed: the orders are not cancelled, the counter and the series'
        // lock are as before; this workstation's own hold is let go.
        if (!e.arquivoXML.isEmpty())
            QFile::remove(e.arquivoXML);
        // A failure before the number was reserved has nothing to give back.
        if (e.reservado)
            Bib::DevolveNumero(Bib::PostoAtual(), QStringLiteral("NE"), e.serie);
        // The most precise text wins: the recording step that failed, then the emission's own
        // message, then the general one for the failure.
        if (!e.etapaGravacao.isEmpty())
            ui::ui().message(kAtencaoEstorno,
                             QStringLiteral("Ocorreu um erro ao gravar: ") + e.etapaGravacao + QStringLiteral("\r Pedido: ")
                                 + QString::number(e.nped) + QStringLiteral("  Nota Fiscal: ") + e.numero
                                 + QStringLiteral("\r Entre em contato com a Norvane e informe este erro"),
                             ui::Icon::Warning);
        else if (!e.mensagem.isEmpty())
            ui::ui().message(kAtencaoEstorno, e.mensagem, ui::Icon::Warning);
        else
            erroEstorno(CancelamentoNF::MensagemFalha(*falha));
        core::contexto().vNPED = 0;
        BtnOK->setEnabled(true);
        return;
    }
    // 13, after the commit.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.VendaOnLine = false;
    ctx.vNPED = e.nped;
    QString retorno, motivoServico;
    bool autorizada = false;
    // The commit is done, so an exception must not escape here: it becomes the reason text,
    // autorizada stays false and the outcome is still recorded below.
    try {
        autorizada = servicosNFeCancelamento().EmitirNFe(QStringLiteral("NE"), e.arquivoXML, e.codigo, retorno,
                                                          motivoServico);
    } catch (const std::exception& ex) {
        motivoServico = QString::fromUtf8(ex.what());
    }
    // Recorded for an authorised, a refused and a failed sending alike, before anything is printed
    // or shown.
    sales::GravaRetornoNFe(QString::number(e.nped), e.arquivoXML, retorno, motivoServico);
    if (autorizada)
        servicosNFeCancelamento().ImprimirNFe(QStringLiteral("NE"), e.arquivoXML, false);
    else
        ui::ui().message(kAtencaoEstorno,
                         QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\r") + motivoServico
                             + QLatin1Char(' ') + retorno
                             + QStringLiteral("\rO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."),
                         ui::Icon::Warning);
    // 14.
    DM->AuxPed.close();
    BtnOK->setEnabled(true);
    close();
}

} // namespace nvx::invoicing
