/*
 * Turns the chosen place and report type into a query, and shows or prints the result through one
 * of two report forms. Comparisons go to TFrmRDifBal and plain count listings to TFrmRGDifBal,
 * both reading the same open query. An empty result ends with a message before either form is
 * built.
 */
#include "stock/balanco/tfrmdifbal.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/balanco/relatoriosbalanco.h"
#include "stock/balanco/tfrmrdifbal.h"
#include "stock/balanco/tfrmrgdifbal.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

TFrmDifBal::TFrmDifBal(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmDifBal"));
    setWindowTitle(QStringLiteral("Balanço"));
    LblProcesso->setText(QStringLiteral("Relatórios"));
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(8, 36, 8, 4);
    // Gets no text here; whatever it shows when a report is run becomes part of the report's
    // title.
    LblTipoBal = core::CriaRotulo(corpo, "LblTipoBal");
    v->addWidget(LblTipoBal);
    Local = new core::GrupoRadio(corpo, "Local", "", {"&Loja", "&Depósito"}, 0);
    TipoRel = new core::GrupoRadio(corpo, "TipoRel", "Tipo",
                                   {"Dif &Contagem 1 x Contagem 2", "&Diferença Estoque x Contagem 1",
                                    "Diferença &Estoque x Contagem 2", "Relatório da Contagem &1",
                                    "Relatório da Contagem &2"},
                                   0);
    v->addWidget(Local);
    v->addWidget(TipoRel);
    // The cast relies on the base form using a QVBoxLayout. Index 0 puts the criteria above what
    // the base form laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
}

void TFrmDifBal::BtnVisClick(QObject* Sender)
{
    const bool deposito = Local->currentIndex() == 1;
    // The button index is cast straight to the enum, so the captions of TipoRel must stay in the
    // order of RelatorioBalanco.
    const auto rel = static_cast<RelatorioBalanco>(TipoRel->currentIndex());
    db::Query q(&DM->connection());
    {
        // The inner block ends the hourglass before a message or preview can appear.
        core::Ampulheta ampulheta;
        AbreRelatorioBalanco(q, core::principal().vFilial, deposito, rel);
    }
    if (q.isEmpty()) {
        ui::showMessage(ehComparacao(rel) ? QStringLiteral("Não existem diferenças a serem analisadas")
                                          : QStringLiteral("Não existe estoque com estes critérios"));
        return;
    }
    // The title is filled in after the form is built but before output starts, since the form
    // handed the address of its titulo to the report layout.
    const auto mostra = [&](core::TFrmModRel& r, QString& titulo) {
        titulo = TituloRelatorioBalanco(rel, deposito, LblTipoBal->text());
        r.QR.title = windowTitle();
        if (Sender != BtnImp)
            r.QRPreview();
        else if (!r.Imprime())
            ui::error(QStringLiteral("Não foi possível imprimir: ") + r.QR.printError(), QStringLiteral("Erro!"));
    };
    if (ehComparacao(rel)) {
        // The form reads its rows from q, which is declared earlier and so outlives it.
        TFrmRDifBal r(q, rel == RelatorioBalanco::Folhas, this);
        mostra(r, r.titulo);
    } else {
        TFrmRGDifBal r(q, this);
        mostra(r, r.titulo);
    }
}

} // namespace nvx::stock
