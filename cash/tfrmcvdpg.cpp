/*
 * Reads a period and a sales status, queries the branch's sales per payment form and passes the
 * result to a report, viewed or printed according to the button. The event restriction is not a
 * field of its own: it is parsed from the text of LblProcesso on each run and, when active, also
 * replaces the period in the title. The report is a local object built on the query result, so
 * both live until SaidaRelatorio returns.
 */
#include "cash/tfrmcvdpg.h"
#include "cash/analises/vendaspagamento.h"
#include "cash/camposvendas.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdpg.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCVdPg::TFrmCVdPg(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCVdPg"));
    setWindowTitle(QStringLiteral("Vendas por Forma de Pagto"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0, "EdtInicio", "EdtFim");
    EdtInicio = periodo.inicio;
    EdtFim = periodo.fim;
    g->addWidget(core::CriaRotulo(corpo, "LblStatus", "Status"), 1, 0);
    Status = new QComboBox(corpo);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setToolTip(QStringLiteral("Selecione o status das vendas"));
    // The items show bare numbers, and BtnVisClick goes by their position, so their order must
    // match the mapping there.
    Status->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    g->addWidget(Status, 1, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Both outputs share BtnVisClick; passing BtnImp as Sender is what selects "Imp" instead of
    // "Vis".
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(460, 200);
}

void TFrmCVdPg::BtnVisClick(QObject* Sender)
{
    const CampoPeriodo periodo{EdtInicio, EdtFim};
    CriteriosVendas c;
    if (!periodo.leOrdenado(c))
        return;
    c.filial = core::principal().vFilial;
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    c.evento = evento.codigo;
    const int i = Status->currentIndex();
    // Index 1 gives Faturadas and 2 gives NaoFaturadas. Everything else falls to Todas, including
    // -1, which Qt returns when nothing is selected.
    const StatusVendas status = i == 1 ? StatusVendas::Faturadas : i == 2 ? StatusVendas::NaoFaturadas : StatusVendas::Todas;
    core::Ampulheta ampulheta;
    const VendasPagamento v = vendasPorPagamento(DM->connection(), c, status);
    ampulheta.desliga();
    if (v.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRVdPg rel(v, this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Vendas por Forma de Pagto: ") + (evento.ativa() ? evento.titulo : periodo.texto());
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
