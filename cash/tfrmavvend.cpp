/*
 * Collects a salesperson and a period, queries the sales of the current branch and shows them as a
 * report. BtnVisClick holds the whole path: it reads the criteria, runs consultaVendasVendedor
 * once, and gives the rows to TFrmRAVVend, with the check box deciding whether the summary is
 * asked for. Preview and printing share that path and differ only in the output kind.
 */
#include "cash/tfrmavvend.h"
#include "cash/analises/vendasvendedor.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmravvend.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmAVVend::TFrmAVVend(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmAVVend"));
    setWindowTitle(QStringLiteral("Vendas por Vendedor"));
    setToolTip(QStringLiteral("Vendas por Vendedor"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblVendedor", "Vendedor:"), 0, 0);
    EdtVend = new QComboBox(corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o vendedor"));
    g->addWidget(EdtVend, 0, 1, 1, 2);
    LblVend = core::CriaRotulo(corpo, "LblVend", "Todos os vendedores");
    g->addWidget(LblVend, 0, 3);
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 1, "EdtInicio", "EdtFim");
    EdtInicio = periodo.inicio;
    EdtFim = periodo.fim;
    CBResumo = new QCheckBox(QStringLiteral("Mostrar Resumo por Vendedor"), corpo);
    CBResumo->setObjectName(QStringLiteral("CBResumo"));
    CBResumo->setToolTip(QStringLiteral("Marque para Mostrar Resumo por Vendedor"));
    g->addWidget(CBResumo, 2, 1, 1, 3);
    // The base form's layout must be a QVBoxLayout for this cast to hold.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    resize(500, 230);
}

void TFrmAVVend::FormShow()
{
    PreencheVendedores(EdtVend);
}

void TFrmAVVend::EdtVendChange()
{
    LblVend->setText(NomeVendedorEscolhido(EdtVend));
}

void TFrmAVVend::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    // The constructor keeps only the two line edits, so the pair is rebuilt here to read the dates
    // and, later, to word the title.
    const CampoPeriodo periodo{EdtInicio, EdtFim};
    if (!periodo.le(c))
        return;
    // The branch comes from the session and not from a field, so this screen cannot list another
    // branch.
    c.filial = core::principal().vFilial;
    c.vendedor = EdtVend->currentData().toString();
    core::Ampulheta ampulheta;
    const auto linhas = consultaVendasVendedor(DM->connection(), c);
    // Turned off before the test, so that neither the message nor the report appears under a wait
    // cursor.
    ampulheta.desliga();
    if (linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem comissões com estes critérios"));
        return;
    }
    TFrmRAVVend rel(linhas, CBResumo->isChecked(), this);
    rel.QR.title = windowTitle();
    rel.tit = QStringLiteral("Vendas por Vendedor: ") + periodo.texto();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
