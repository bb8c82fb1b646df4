/*
 * Turns the selected send into the input of the export routine: it loads the header, the items and
 * the client into shared DM buffers, sets the operation context and then opens AbreRotEmail. The
 * list of sends, its grid and its buttons come from TFrmEtiqEv; only the captions and the action
 * change here. The buffers live just for the length of one export.
 */
#include "consignment/events/tfrmexpcgr.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/utilpedidos.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace nvx::consignment {

using core::DM;

TFrmExpCgr::TFrmExpCgr(QWidget* parent) : TFrmEtiqEv(parent)
{
    setObjectName(QStringLiteral("FrmExpCgr"));
    LblProcesso->setText(QStringLiteral("Exportação de Estoque"));
    BtnImp->setText(QStringLiteral("&Arquivo"));
    BtnImp->setToolTip(QStringLiteral("Criar Arquivo de exportação"));
    DBGrid1->setToolTip(QStringLiteral("Tecle ENTER ou clique 2 vezes criar arquivo do pedido selecionado"));
}

void TFrmExpCgr::BtnImpClick()
{
    if (!Ctr.active() || Ctr.isEmpty())
        return;
    const int nped = Ctr[QStringLiteral("nped")].asInteger();
    const QString evento = Ctr[QStringLiteral("cliforn")].asString().trimmed();
    core::ContextoOperacao& ctx = core::contexto();
    // Whichever way the export ends, the buffers are closed and no order is current.
    struct Fecha {
        // The destructor runs once abreTela has returned or something has thrown, so the routine
        // must be done with the buffers by then.
        core::ContextoOperacao& ctx;
        ~Fecha()
        {
            ctx.vNPED = 0;
            DM->AuxPed.close();
            DM->AuxCtr.close();
            DM->Clientes.close();
        }
    } fecha{ctx};
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("E"), evento, QStringLiteral("C"));
    // AuxPed has to exist before CarregaAuxPed fills it with the movcli rows of this nped.
    DM->AuxPed.createDataSet();
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.vNPED = nped;
    sales::CarregaAuxPed(QStringLiteral("E"), QStringLiteral("A"), sales::OrigemItens::Pedido(QStringLiteral("movcli"), nped),
                         sales::FinalidadeItens::ExpCgr, QStringLiteral("movcli"));
    Bib::AchaCliente(QStringLiteral("C"), evento);
    // The nf, serie and vlped values are read from the current row of Ctr only now, so nothing
    // above may move it off the send whose nped was loaded.
    core::abreTela({QStringLiteral("AbreRotEmail"),
                    {{QString(), QStringLiteral("Tipo"), 4},
                     {QString(), QStringLiteral("Caption"), QStringLiteral("Estoque de Congresso")},
                     {QString(), QStringLiteral("vNFExp"), Ctr[QStringLiteral("nf")].asString().trimmed()},
                     {QString(), QStringLiteral("vSerieExp"), Ctr[QStringLiteral("serie")].asString().trimmed()},
                     {QString(), QStringLiteral("vTotalExp"), Ctr[QStringLiteral("vlped")].asFloat()}}},
                   QStringLiteral("BtnImp"));
}

} // namespace nvx::consignment
