/*
 * Criteria screen for the GIA summary: it takes a period and a grouping, and delivers either a
 * report preview or a spreadsheet. Both outputs go through `BtnVisClick`, which tells them apart
 * by its sender and feeds them from the same `ResumoGia` rows, so their figures agree. Period and
 * file name are settled before the query runs.
 */
#include "fiscal_export/reports/tfrmresgia.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/reports/periodofiscal.h"
#include "fiscal_export/reports/resumogia.h"
#include "fiscal_export/reports/tfrmrelgia.h"
#include "platform/db/connection.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::fiscal_export::reports {

using core::DM;
using core::principal;

TFrmResGia::TFrmResGia(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmResGia"));
    setWindowTitle(QStringLiteral("Relatórios Fiscais"));
    LblProcesso->setText(QStringLiteral("Resumo para GIA"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    CriaLinhaPeriodo(corpo, g, 0, EdtInicio, EdtFim);
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Agrupar por", {"CFOP", "Estado"}, 0);
    g->addWidget(Ordem, 1, 0, 1, 4);
    BtnPlanilha = core::CriaBotao(corpo, "BtnPlanilha", "&Planilha", 0, "Gerar Planilha EXCEL");
    g->addWidget(BtnPlanilha, 2, 0);
    // Placed above what the base form already laid out, taking the spare height; the cast relies
    // on the base using a vertical box layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setVisible(false);
    // Passing the button itself as sender is what selects the spreadsheet path.
    Liga(BtnPlanilha, [this] { BtnVisClick(BtnPlanilha); });
    resize(420, 260);
}

void TFrmResGia::FormShow()
{
    // Dates start from the server's day, not the workstation's: on the 17th the period offered is
    // the 10th to the 17th.
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    EdtInicio->setText(TextoData(hoje.addDays(-7)));
    EdtFim->setText(TextoData(hoje));
}

void TFrmResGia::BtnVisClick(QObject* Sender)
{
    QDate inicio, fim;
    if (!LePeriodo(EdtInicio, EdtFim, inicio, fim))
        return;
    // Index 1 is "Estado", the second option of `Ordem`.
    const bool porEstado = Ordem->currentIndex() == 1;
    QString arquivo;
    if (Sender == BtnPlanilha) {
        arquivo = sheet::ComExtensaoXlsx(ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(),
                                                               QStringLiteral("Planilha Excel (*.xlsx)")));
        // An empty name ends the command before any query is made.
        if (arquivo.isEmpty())
            return;
    }
    core::Ampulheta ampulheta;
    const std::vector<LinhaGia> linhas = ResumoGia(DM->connection(), inicio, fim, principal().vFilial, porEstado);
    if (linhas.empty()) {
        // The hourglass is switched off before each message and before the preview, since these
        // wait for the user.
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem notas fiscais com estes critérios"));
        return;
    }
    const QString periodo = TextoData(inicio) + QStringLiteral(" a ") + TextoData(fim);
    if (Sender == BtnPlanilha) {
        // With the company dataset closed or lacking NOME, the name stays empty and the heading
        // starts at the dash.
        const QString empresa = DM->Empr.active() && DM->Empr.findField(QStringLiteral("NOME"))
                                    ? DM->Empr[QStringLiteral("NOME")].asString().trimmed()
                                    : QString();
        const bool ok = PlanilhaGIA(arquivo, linhas, porEstado, empresa + QStringLiteral(" - Resumo para GIA: ") + periodo);
        ampulheta.desliga();
        if (ok)
            ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
        else
            ui::error(QStringLiteral("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
        return;
    }
    TFrmRelGIA rel(linhas, porEstado, this);
    rel.QR.title = windowTitle();
    // Set after construction, but before the preview reads it through the address given to the
    // titles.
    rel.Tit2 = periodo;
    ampulheta.desliga();
    rel.QRPreview();
}

} // namespace nvx::fiscal_export::reports
