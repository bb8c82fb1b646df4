/*
 * Reports the gross margin of the sales in a period, in detail or summarised by publisher. The
 * constructor keeps the period and publisher controls made by shared helpers, and BtnVisClick
 * reads them into a CriteriosVendas, runs consultaMargem and passes the result to the report that
 * matches the summary box.
 */
#include "cash/tfrmcmargem.h"
#include "cash/analises/margem.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrmargem.h"
#include "cash/tfrmrmargemres.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCMargem::TFrmCMargem(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCMargem"));
    setWindowTitle(QStringLiteral("Margem Bruta"));
    setToolTip(QStringLiteral("Margem bruta"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // The helper object is temporary; only its two field pointers are kept, and BtnVisClick
    // rebuilds a CampoPeriodo from them, start first and then end.
    const CampoPeriodo periodo = CampoPeriodo::cria(corpo, g, 0);
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    CriaCampoEditoraLigado(this, corpo, g, 1, EdtEdit, BtnEditora, LblEditora);
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    RGTipo = new core::GrupoRadio(corpo, "RGTipo", "Tipo:", {"Ambos", "Pessoa Física", "Pessoa Jurídica"}, 0);
    g->addWidget(RGTipo, 2, 0, 1, 3);
    Resumo = new QCheckBox(QStringLiteral("Resumido por Editora"), corpo);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    Resumo->setToolTip(QStringLiteral("Marque para gerar relatório resumido por editora"));
    g->addWidget(Resumo, 2, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    resize(520, 250);
}

void TFrmCMargem::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    const CampoPeriodo periodo{dtInicio, dtFim};
    // A period that cannot be read into the criteria ends the run before any query.
    if (!periodo.le(c))
        return;
    c.filial = core::principal().vFilial;
    c.editora = EdtEdit->text().trimmed();
    const int t = RGTipo->currentIndex();
    // Option 1 gives 'F', option 2 gives 'J', and option 0 a null QChar, standing for both kinds
    // of person.
    c.pessoa = t == 1 ? QLatin1Char('F') : t == 2 ? QLatin1Char('J') : QChar();
    // Read once, because the same value must shape the query and choose the report: TFrmRMargemRes
    // gets the rows of a summary, TFrmRMargem those of the detail.
    const bool resumo = Resumo->isChecked();
    core::Ampulheta ampulheta;
    const Margem m = consultaMargem(DM->connection(), c, resumo, ColunaEmpresa("ORDEMPED") == QLatin1String("T"));
    ampulheta.desliga();
    if (m.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    const QString tit = QStringLiteral("Análise de Vendas - Margem Bruta: ") + periodo.texto();
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
    if (resumo) {
        TFrmRMargemRes rel(m, this);
        rel.QR.title = windowTitle();
        rel.tit = tit;
        SaidaRelatorio(rel, saida);
    } else {
        TFrmRMargem rel(m, this);
        rel.QR.title = windowTitle();
        rel.tit = tit;
        SaidaRelatorio(rel, saida);
    }
}

} // namespace nvx::cash
