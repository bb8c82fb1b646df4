/*
 * Lists the instalments settled in a period with the agents' bonuses and offers them as a report
 * or a spreadsheet. Showing the form sets the default period, fills the payment form and agent
 * combos and then clears the selection. Filtering turns the widgets into a CriteriosCobranca, and
 * CarregaBonus fills Lista and returns the sum shown under the grid. Printing and exporting work
 * from Lista, so the filter has to run first.
 */
#include "receivables/tfrmcobrbonus.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"
#include "receivables/bonuscobranca.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmrcobrbonus.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::receivables {

using nvx::core::DM;

TFrmCobrBonus::TFrmCobrBonus(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCobrBonus"));
    setWindowTitle(QStringLiteral("Bonificação por Atendente"));
    LblProcesso->setText(windowTitle());
    resize(1000, 640);
    BotoesRelatorio(BtnVis, BtnImp);
    Liga(BtnImp, [this] { BtnImpClick(); });
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Baixa:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    DbFPG = CampoCriterio(g, new QComboBox(corpo), "DbFPG", "Forma Pgto", 2);
    LblFPG = core::CriaRotulo(corpo, "LblFPG");
    g->addWidget(LblFPG, 2, 2);
    DBAtendente = CampoCriterio(g, new QComboBox(corpo), "DBAtendente", "Atendente", 3);
    LblAtendente = core::CriaRotulo(corpo, "LblAtendente", "Todos os Atendentes");
    g->addWidget(LblAtendente, 2, 3);
    // The position is read back as a number: BtnImpClick takes index 1, "Resumido", as the request
    // for the summarised report.
    TipoRel = new core::GrupoRadio(corpo, "TipoRel", "Relatório:", {"Detalhado", "Resumido"}, 0);
    g->addWidget(TipoRel, 0, 4, 2, 1);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnFiltrar, 1, 5);
    g->addWidget(BtnLimpar, 1, 6);
    v->addLayout(g);
    // The grid is tied to Lista here, while Qtde and Total are the labels MostraTotais writes to
    // later; clearing or filtering before this line would have no labels to use.
    DBGrid1 = GradeComTotais(corpo, v, &Lista, Qtde, Total);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    // The combo shows the code and keeps the name as item data, so the label beside it spells out
    // the choice. The blank first item has empty data and empties the label.
    connect(DbFPG, &QComboBox::currentIndexChanged, this, [this] { LblFPG->setText(DbFPG->currentData().toString()); });
    // Unlike the payment form, a blank agent has a wording of its own, because no choice here
    // means all agents.
    connect(DBAtendente, &QComboBox::currentIndexChanged, this, [this] {
        LblAtendente->setText(DBAtendente->currentText().isEmpty() ? QStringLiteral("Todos os Atendentes")
                                                                   : DBAtendente->currentData().toString());
    });
}

TFrmCobrBonus::~TFrmCobrBonus()
{
    // The grid's model listens to the list, which goes before the widgets do.
    delete DBGrid1;
}

void TFrmCobrBonus::formShow()
{
    PeriodoPadrao(EdtInicio, EdtFim);
    // The credit-side payment forms.
    DbFPG->clear();
    // The blank first item stands for no choice of payment form. BtnLimparClick returns to it
    // through index 0.
    DbFPG->addItem(QString(), QString());
    QSqlQuery& q = DM->connection().select(QStringLiteral("select codigo, nome from fpg where dc='C' order by codigo"));
    while (q.next())
        DbFPG->addItem(q.value(0).toString().trimmed(), q.value(1).toString());
    // The query is a reference obtained from the connection, so its result is released as soon as
    // the combo is filled, before the agents are loaded.
    q.finish();
    AbreAtendentesAtivos(DBAtendente);
    // Has to follow the filling of the combos, since it selects their first item. It leaves the
    // dates alone, so the default period set above survives.
    BtnLimparClick();
}

CriteriosCobranca TFrmCobrBonus::Criterios() const
{
    CriteriosCobranca c;
    c.filial = core::principal().vFilial;
    // The period on this screen applies to the settlement date, with no option to choose another.
    c.data = CriteriosCobranca::Data::Baixa;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    // Both combos pass their visible text, which for the payment form is the code; the name in the
    // item data serves the label and the report subtitle.
    c.fpg = DbFPG->currentText();
    c.atendente = DBAtendente->currentText();
    return c;
}

void TFrmCobrBonus::BtnFiltrarClick()
{
    if (!DatasValidas(EdtInicio, EdtFim))
        return;
    const Currency soma = CarregaBonus(Lista, Criterios());
    // A sum of zero or less counts as no result even if rows were loaded: bonuses or values adding
    // up to 0 close the list and bring the message.
    if (soma.raw() <= 0) {
        Lista.close();
        ui::showMessage(QStringLiteral("Não existem registros que atendem a estes critérios"));
        return;
    }
    MostraTotais(Qtde, Total, Lista.recordCount(), soma.toDouble());
}

void TFrmCobrBonus::BtnLimparClick()
{
    Lista.close();
    // An empty combo has no item 0, so it gets -1, Qt's index for no selection.
    for (QComboBox* c : {DbFPG, DBAtendente})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    // The labels are reset by hand because currentIndexChanged is not emitted when the combo
    // already stands on the index being set.
    LblFPG->clear();
    LblAtendente->setText(QStringLiteral("Todos os Atendentes"));
    MostraTotais(Qtde, Total, 0, 0);
}

void TFrmCobrBonus::BtnImpClick()
{
    // A list that was never filtered, was cleared or came back without rows stops here, before a
    // report is built.
    if (!Lista.active() || Lista.isEmpty()) {
        ui::showMessage(QStringLiteral("Filtre os registros antes de gerar o relatório."));
        return;
    }
    QString subtitulo = QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    // The payment form appears in the subtitle by name, and just when one was chosen.
    if (!DbFPG->currentText().isEmpty())
        subtitulo += QStringLiteral(" - Forma Pagto: ") + DbFPG->currentData().toString();
    TFrmRCobrBonus r(Lista, windowTitle(), subtitulo, TipoRel->currentIndex() == 1, this);
    r.QRPreview();
    Lista.first();
}

// The spreadsheet takes the rows of Lista whatever TipoRel says; the choice between detailed and
// summarised affects the printed report alone.
void TFrmCobrBonus::BtnVisClick(QObject*)
{
    PlanilhaCobranca p;
    p.titulo = QStringLiteral("Bonificação de Cobrança Recebida");
    p.colunaTitulo = 3;
    p.periodo = QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    // Each name serves as both field and column heading, so renaming one here changes the field
    // that is looked up as well.
    for (const char* c : {"Atd_Acordo", "Codigo", "Nome", "DtBaixa", "DtPgto", "Fpg", "NF", "NrDocto", "Parc"})
        p.colunas.push_back({QString::fromLatin1(c), QString::fromLatin1(c)});
    // The amounts go in a separate loop because their columns carry the extra flag.
    for (const char* c : {"Vlpgto", "Bonus", "VlBonus"})
        p.colunas.push_back({QString::fromLatin1(c), QString::fromLatin1(c), true});
    ExportaPlanilhaCobranca(Lista, p);
}

} // namespace nvx::receivables
