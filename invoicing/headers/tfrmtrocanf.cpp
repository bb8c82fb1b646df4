/*
 * Replaces an invoice by cancelling it and opening the order screen on a new order filled with its
 * data. The click handler asks for confirmation, opens the operation through CancelamentoNF, loads
 * header and items into the auxiliary buffers, and only then cancels. The operation and party type
 * reach the order screen through the shared core::contexto(), which is filled before that screen
 * is created. An operation already cancelled skips the cancellation and goes straight to loading.
 */
#include "invoicing/headers/tfrmtrocanf.h"
#include "core/bib/bib_nomes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/cancellation/emissaoestorno.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

#include <vector>

namespace nvx::invoicing {

using core::DM;

namespace {

// Trimmed, so a code padded with blanks still matches in comparisons such as the one with "0".
QString campoTroca(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].asString().trimmed();
}

} // namespace

TFrmTrocaNF::TFrmTrocaNF(QWidget* parent) : TFrmCancNF(parent)
{
    setObjectName(QStringLiteral("FrmTrocaNF"));
    setWindowTitle(QStringLiteral("Substituição de Nota Fiscal/Pedido"));
    BtnVis->setText(QStringLiteral("S&ubstituir"));
    BtnVis->setToolTip(QStringLiteral("Substituir Nota Fiscal"));
    auto* nota = new QLabel(QStringLiteral("OBS: Utilize esta rotina somente para susbtituir notas EMITIDAS. "), this);
    nota->setObjectName(QStringLiteral("LblObs"));
    layout()->addWidget(nota);
    // Lets cancelled orders be picked too, which the bx "0" branch of BtnVisClick needs to resume
    // a replacement left without its new order.
    ListaCancelados = true;
}

TFrmTrocaNF::~TFrmTrocaNF()
{
    // FormClose.
    core::contexto().vNPED = 0;
}

void TFrmTrocaNF::BtnVisClick()
{
    if (!AxCtr.active() || AxCtr.isEmpty())
        return;
    // 1.
    const QString op = campoTroca(AxCtr, "OP");
    if (op == QLatin1String("0")) {
        ui::showMessage(QStringLiteral("Não é possível substituir um cancelamento!"));
        return;
    }
    // 2.
    if (ui::ui().message(QStringLiteral("Substituição de Nota Fiscal"),
                         QStringLiteral("Você irá CANCELAR a nota selecionada e pedido(s) correspondentes(s).\rSerá"
                                        " criado um NOVO PEDIDO com os mesmos itens, que poderá ser editado. Deseja"
                                        " continuar ?"),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    // 3.
    const QDate data = AxCtr[QStringLiteral("DTPED")].asDateTime().date();
    // Counts whole calendar days against the server's date, not the workstation's: an order of the
    // 10th raises no question on the 11th (1 day) but does on the 12th (2 days).
    if (data.daysTo(core::agoraServidor().date()) >= 2
        && ui::ui().message(QStringLiteral("Cancelamento"),
                            QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja"
                                           " continuar ?"),
                            ui::Icon::Question, ui::Yes | ui::No)
            != ui::Yes)
        return;
    // 4.
    const int nped = AxCtr[QStringLiteral("NPED")].asInteger();
    CancelamentoNF canc(vNomeArq);
    {
        // The inner block ends the wait cursor before the dialogs that follow.
        core::Ampulheta ampulheta;
        DM->Ctr.close();
        if (!canc.AbreOperacao(nped, vTipo))
            return;
    }
    // 5. A fiscal coupon is cancelled in the counter routines; nothing is replaced here.
    if (canc.Ctr.tpnf == QLatin1String("CF")) {
        ui::ui().message(QStringLiteral("Cancelamento de nota fiscal"),
                         QStringLiteral("O cancelamento de Cupom deve ser feito em Rotinas ECF\r Utilize esta rotina"
                                        " somente se o cupom tiver sido cancelado fisicamente"),
                         ui::Icon::Information);
        return;
    }
    // 9, before the cancellation: an invoice the company did not issue is excluded
    // with its items, so the new order takes them from the buffers, loaded while the
    // rows are still there.
    db::Connection& c = DM->connection();
    // Returns false when no header is found or the header can't be loaded; both callers then stop,
    // and in the normal path that is still before CancelaNF.
    const auto carregaBuffers = [&] {
        std::vector<std::pair<int, QString>> cabecalhos;
        // Without an invoice number there is nothing to group by, so only the chosen order is
        // loaded.
        if (canc.Ctr.nf == 0) {
            cabecalhos.emplace_back(nped, op);
        } else {
            // One invoice may cover several orders of the same party and branch. The header comes
            // from the lowest number and the items from all of them: with orders 120 and 121, the
            // header of 120 and the items of both. The coalesce keeps rows whose op is null, which
            // a bare comparison with '0' would drop.
            QSqlQuery& q = c.select(QStringLiteral("select nped, op from ctr where cliforn=? and nf=? and filial=?"
                                                   " and coalesce(op,'')<>'0' order by nped"),
                                    {canc.Ctr.cliforn, canc.Ctr.nf, core::principal().vFilial});
            while (q.next())
                cabecalhos.emplace_back(int(db::Field::toInt(q.value(0))), q.value(1).toString().trimmed());
            q.finish();
        }
        if (cabecalhos.empty()
            || !sales::CarregaAuxCtr(sales::TabelaPedido::CTR, cabecalhos.front().first,
                                     sales::FinalidadeCarga::TrocaNF))
            return false;
        // Done once ahead of the loop and not for each order, since the loop gathers the items of
        // several orders.
        ReabreAuxPed();
        for (const auto& [pedido, operacao] : cabecalhos)
            sales::CarregaAuxPed(operacao, QStringLiteral("I"), sales::OrigemItens::Pedido(vNomeArq, pedido),
                                 sales::FinalidadeItens::TrocaNF, vNomeArq);
        return true;
    };
    // 6.
    if (canc.Ctr.bx == QLatin1String("0")) {
        if (ui::ui().message(QStringLiteral("Substituição NF"),
                             QStringLiteral("Este pedido já foi cancelado.\rDeseja fazer uma nova NF com seus dados?"),
                             ui::Icon::Question, ui::Yes | ui::No)
                != ui::Yes
            || !carregaBuffers())
            return;
    } else if (!canc.ChecaCancNF() || !canc.MotivoCancNF() || !carregaBuffers() || !canc.CancelaNF()) {
        // The order of the chain matters: check, reason, loading, cancellation. A refusal or
        // failure in the first three leaves before CancelaNF runs, and a failed CancelaNF opens no
        // order screen.
        return;
    }
    core::Ampulheta ampulheta;
    // 7.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = Bib::NomeOperacao(op, QString(), canc.Ctr.fpg, 0);
    ctx.vES = c.scalar(QStringLiteral("select es from tpop where codigo=?"), {op}).toString().trimmed();
    static const char* const tipos[] = {"CL", "FF", "FI"};
    // No selection (-1) or an index past the table falls back to "CL"; index 1 gives "FF".
    const int od = OD->currentIndex();
    ctx.vTipoCF = QString::fromLatin1(tipos[od >= 0 && od < 3 ? od : 0]);
    // 8.
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(this);
    if (!tela)
        return;
    tela->setCaption(QStringLiteral("Substituição NF"));
    tela->vCF = canc.Ctr.cliforn;
    if (vTipo == QLatin1String("C"))
        tela->SelecionaCli(QStringLiteral("VISUALIZAR"));
    // 10. Leaving without saving is confirmed: the old invoice stays cancelled.
    ctx.vNPED = 0;
    // Runs after vNPED is zeroed, so the screen is set up with no existing order number in the
    // context.
    tela->ConfiguraTela();
    ampulheta.desliga();
    for (;;) {
        tela->executa();
        // A save button still enabled means the order was not saved. Answering No runs the same
        // screen object again instead of building a new one.
        if (!tela->gravarHabilitado()
            || ui::ui().message(QStringLiteral("Substituição NF"),
                                QStringLiteral("O pedido original já foi cancelado. Sair sem gravar o novo pedido?"),
                                ui::Icon::Question, ui::Yes | ui::No)
                   == ui::Yes)
            break;
    }
    // Read before the reset, which destroys the screen.
    const bool gravado = !tela->gravarHabilitado();
    tela.reset();
    // 11.
    if (gravado) {
        // Only a saved order clears the search; otherwise the list stays open and the cancelled
        // order can be picked again.
        AxCtr.close();
        DM->Ctr.close();
        BtnLimparClick();
    }
}

} // namespace nvx::invoicing
