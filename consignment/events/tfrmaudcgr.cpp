/*
 * Shows the rows of DM->AuditCgr in a grid and either reports them or closes the differences
 * through FechaDiferencaCgr. The dataset is shared and is not opened here, and vCGR and vNomeCGR
 * must be filled before a closing starts, since they are passed on as they stand. Both closing
 * buttons lead to BtnAjClick, which tells them apart by the sender, closes the dataset and ends
 * the dialog with mrOk.
 */
#include "consignment/events/tfrmaudcgr.h"
#include "consignment/events/auditoriaevento.h"
#include "consignment/events/tfrmrdifcgr.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

TFrmAudCgr::TFrmAudCgr(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmAudCgr"));
    setWindowTitle(QStringLiteral("Auditoria"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(8, 36, 8, 4);
    Grid = core::CriaGradeLista(corpo, &DM->AuditCgr,
                                {QStringLiteral("nbook"), QStringLiteral("author"), QStringLiteral("title"),
                                 QStringLiteral("edition"), QStringLiteral("qtde"), QStringLiteral("qtbaixa"),
                                 QStringLiteral("dif")},
                                {QStringLiteral("Código"), QStringLiteral("Autor"), QStringLiteral("Título"),
                                 QStringLiteral("Ed"), QStringLiteral("Enviado"), QStringLiteral("Baixa"),
                                 QStringLiteral("Dif")});
    v->addWidget(Grid, 1);
    // The cast is unchecked, so this relies on TFrmModFiltro having a QVBoxLayout. Index 0 puts
    // the grid above the inherited controls.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVdCgr = core::CriaBotao(Panel1, "BtnVdCgr", "&Venda Cgr", 0, "Venda em congresso");
    BtnAj = core::CriaBotao(Panel1, "BtnAj", "&Ajustar", 0, "Cria ajustes para corrigir o estoque");
    // Fixed coordinates on Panel1: 344 + 90 = 434, which leaves 6 pixels before BtnAj at 440.
    // Widening one button means moving the next.
    BtnVdCgr->setGeometry(344, 8, 90, 25);
    BtnAj->setGeometry(440, 8, 82, 25);
    BtnImp->setText(QStringLiteral("&Imprimir"));
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnVdCgr, [this] { BtnAjClick(BtnVdCgr); });
    Liga(BtnAj, [this] { BtnAjClick(BtnAj); });
    resize(720, 420);
}

void TFrmAudCgr::BtnVisClick(QObject* Sender)
{
    if (!DM->AuditCgr.active() || DM->AuditCgr.isEmpty())
        return;
    TFrmRDifCgr r(DM->AuditCgr, this);
    r.QR.title = windowTitle();
    r.titulo = LblProcesso->text();
    core::MostraRelatorio(r, Sender == BtnImp);
    // The grid shows this same dataset, so it goes back to its first row after the report has used
    // it.
    DM->AuditCgr.first();
}

void TFrmAudCgr::BtnAjClick(QObject* Sender)
{
    // Any sender other than BtnVdCgr counts as an adjustment.
    const bool venda = Sender == BtnVdCgr;
    if (!ui::confirm(QStringLiteral("Você vai considerar a diferença existente como\r") +
                         (venda ? QStringLiteral("Venda em Congresso/Evento. Continuar?")
                                : QStringLiteral("Ajuste de Congresso/Evento. Continuar?")),
                     QStringLiteral("Atenção")))
        return;
    // Declared outside the block so that the result outlives ampulheta, which ends before a
    // message can open.
    ResultadoAuditoriaCgr r;
    {
        core::Ampulheta ampulheta;
        r = FechaDiferencaCgr(DM->connection(), {vCGR, vNomeCGR, core::principal().vFilial, core::principal().vUsuario,
                                                 venda ? FechamentoCgr::Venda : FechamentoCgr::Ajuste});
    }
    DM->AuditCgr.close();
    // An nped of 0 means that no operation was made; the dialog still ends with mrOk.
    if (r.nped == 0)
        ui::showMessage(QStringLiteral("Não existem diferenças neste congresso/evento"));
    setModalResult(ui::mrOk);
}

} // namespace nvx::consignment
