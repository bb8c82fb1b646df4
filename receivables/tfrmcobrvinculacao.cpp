/*
 * Assigns collection agents to customers: a filter loads them into a markable list, and the marked
 * ones get one chosen agent or are shared out among the active agents. Both ways change the list
 * in memory, and "&Gravar" hands the rows to GravaVinculos. The enabled state of BtnGravar doubles
 * as the sign of unsaved changes, which formCloseQuery consults on closing. filtrado_ records that
 * a filter has succeeded since the last clearing, and the report depends on it.
 */
#include "receivables/tfrmcobrvinculacao.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "parties/cidadesparte.h"
#include "parties/fichaparte.h"
#include "platform/ui/ui.h"
#include "receivables/planilhacobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmcobrvinc_at.h"
#include "receivables/tfrmrcobrvinc.h"
#include "receivables/vinculacaocobranca.h"

#include <QCheckBox>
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

namespace {

const QString kCaption = QStringLiteral("Vinculação de Cobrança");

QString textoData(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmCobrVinculacao::TFrmCobrVinculacao(QWidget* parent) : TFrmModFiltro(parent)
{
    monta();
}

void TFrmCobrVinculacao::monta()
{
    setObjectName(QStringLiteral("FrmCobrVinculacao"));
    setWindowTitle(kCaption);
    LblProcesso->setText(kCaption);
    resize(1000, 640);
    BotoesRelatorio(BtnVis, BtnImp);
    Liga(BtnImp, [this] { BtnImpClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    montaCriterios(this, corpo, g, 0);
    MostrarVinculados = new QCheckBox(QStringLiteral("Mostrar Clientes Vinculados"), corpo);
    MostrarVinculados->setObjectName(QStringLiteral("MostrarVinculados"));
    g->addWidget(MostrarVinculados, 3, 6);
    v->addLayout(g);

    // The callback supplies a row's Valor, the amount it stands for in the list's total.
    CRec = new core::ListaMarcacao(corpo, QStringLiteral("DBGrid1"), QStringLiteral("bdev"), QStringLiteral("UM"),
                                   [](db::DataSet& l) { return l[QStringLiteral("Valor")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    CRec->setColunas({C{QStringLiteral("Codigo"), QStringLiteral("Código")}, C{QStringLiteral("Nome"), QStringLiteral("Nome")},
                      C{QStringLiteral("CIDADE"), QStringLiteral("Cidade")}, C{QStringLiteral("ESTADO"), QStringLiteral("UF")},
                      C{QStringLiteral("FJ"), QStringLiteral("FJ")}, C{QStringLiteral("Vendedor"), QStringLiteral("Vendedor")},
                      C{QStringLiteral("Valor"), QStringLiteral("Valor"), F::Valor},
                      C{QStringLiteral("AT_COBRANCA"), QStringLiteral("Atendente")}, C{QStringLiteral("bdev"), QStringLiteral("Marca")}});
    CRec->setLegendas(QStringLiteral("&Todos"), QStringLiteral("Des&marca"));
    CRec->Grade->setToolTip(QStringLiteral("Duplo clique ou tecle ENTER para marcar/desmarcar"));
    v->addWidget(CRec, 1);

    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    BtnVincular = core::CriaBotao(corpo, "BtnVincular", "&Vincular", 3);
    BtnDistribuir = core::CriaBotao(corpo, "BtnDistribuir", "&Distribuir", 3);
    BtnGravar = core::CriaBotao(corpo, "BtnGravar", "&Gravar", 9);
    LblProc = core::CriaRotulo(corpo, "LblProc");
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFiltrar, BtnLimpar, BtnVincular, BtnDistribuir, BtnGravar, LblProc})
        botoes->addWidget(w);
    botoes->addStretch();
    v->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Nothing has been assigned yet. BtnVincularClick and BtnDistribuirClick enable the button
    // once rows have changed.
    BtnGravar->setEnabled(false);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnVincular, [this] { BtnVincularClick(); });
    Liga(BtnDistribuir, [this] { BtnDistribuirClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
    // Customers of a given agent are by nature linked ones, so choosing an agent ticks the box
    // that shows them. Going back to the blank agent does not untick it.
    connect(DBAtendente, &QComboBox::currentIndexChanged, this, [this] {
        if (!DBAtendente->currentText().isEmpty())
            MostrarVinculados->setChecked(true);
    });
}

void TFrmCobrVinculacao::formShow()
{
    abreCriterios();
    BtnLimparClick();
}

void TFrmCobrVinculacao::DBESTADOChange()
{
    ListaCidades(DBESTADO, DBCidade);
}

CriteriosCobranca TFrmCobrVinculacao::Criterios() const
{
    CriteriosCobranca c = leCriterios();
    c.mostrarVinculados = MostrarVinculados->isChecked();
    return c;
}

void TFrmCobrVinculacao::BtnFiltrarClick()
{
    const CondicaoCobranca condicao = CondicaoVinculacao(Criterios());
    // The filter call stands on the left of the || so that it runs on each click; the other way
    // round, a filtrado_ already true would skip it. A filter that returns false after an earlier
    // success leaves the flag true, and just BtnLimparClick resets it.
    filtrado_ = FiltraCobranca(EdtInicio, EdtFim, *CRec, SqlVinculacao(condicao), condicao.valores) || filtrado_;
}

void TFrmCobrVinculacao::BtnLimparClick()
{
    CRec->Lista.close();
    CRec->zeraTotais();
    filtrado_ = false;
    limpaCriterios();
    // Unticked after limpaCriterios, so that a change of agent during the reset cannot leave the
    // box ticked through its handler.
    MostrarVinculados->setChecked(false);
}

// Gives the current row the agent and then takes its mark off. The list must be standing on a row.
// AT_LIDO is left untouched, so saving can pass both the agent as read and the new one.
void TFrmCobrVinculacao::vinculaAtual(const QString& atendente)
{
    db::DataSet& l = CRec->Lista;
    l.edit();
    l[QStringLiteral("AT_COBRANCA")] = atendente;
    l.post();
    CRec->marcaAtual(false);
}

void TFrmCobrVinculacao::BtnVincularClick()
{
    if (!TemMarcadas(*CRec))
        return;
    TFrmCobrVinc_At dlg(this);
    dlg.MostraMarcadas(CRec->qtde(), CRec->total(), QStringLiteral("clientes"));
    // While the dialog is open the list is narrowed to the marked rows, so the user sees what is
    // about to be assigned.
    CRec->soMarcadas(true);
    if (ui::ui().runModal(dlg) == ui::mrOk) {
        const QString atendente = dlg.Atendente();
        db::DataSet& l = CRec->Lista;
        // The narrowing has to go before the loop: vinculaAtual unmarks each row it handles, and a
        // row that loses its mark would drop out of a list narrowed to marked ones while it is
        // being walked. That is why the loop tests the mark itself.
        CRec->soMarcadas(false);
        for (l.first(); !l.eof(); l.next()) {
            if (!CRec->marcada())
                continue;
            vinculaAtual(atendente);
        }
        // The marked rows have all been unmarked, so the count and total of marks go back to zero.
        CRec->zeraTotais();
        BtnGravar->setEnabled(true);
    }
    // Needed for the cancelled dialog, where the list is still narrowed; after OK it repeats what
    // was done above.
    CRec->soMarcadas(false);
    CRec->Lista.first();
}

// Shares the marked customers out in two passes over the list: the first records marks and present
// agents, the second writes the agents DistribuiAtendentes returns. Leaving at any of the early
// checks changes no row.
void TFrmCobrVinculacao::BtnDistribuirClick()
{
    if (!TemMarcadas(*CRec))
        return;
    QStringList atendentes;
    db::Query& a = DM->Atendente;
    for (a.first(); a.active() && !a.eof(); a.next())
        atendentes << a[QStringLiteral("CODIGO")].asString().trimmed();
    // Checked before the question, since there would be nobody to share the customers among.
    if (atendentes.isEmpty()) {
        ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Não há atendentes ativos para distribuir os clientes."),
                         ui::Icon::Error);
        return;
    }
    if (ui::ui().message(QStringLiteral("Atenção!"),
                         QStringLiteral("Você irá vincular automaticamente os clientes marcados,\rdistribuindo de forma "
                                        "sequencial pelos atendentes."),
                         ui::Icon::Question, ui::Yes | ui::No)
        != ui::Yes)
        return;
    db::DataSet& l = CRec->Lista;
    // Sorting by name makes the sequence follow the order of the names. Both passes rely on this
    // one order, and the second does not disturb it because it changes the agent and the mark, not
    // Nome.
    l.setIndexFieldNames(QStringLiteral("Nome"));
    std::vector<bool> marcadas;
    std::vector<QString> atual;
    for (l.first(); !l.eof(); l.next()) {
        // Marks are copied before any row changes, because the second pass removes them as it
        // goes. An entry is added for unmarked rows too, so a position in the vectors equals a
        // position in the list.
        marcadas.push_back(CRec->marcada());
        atual.push_back(l[QStringLiteral("AT_COBRANCA")].asString());
    }
    const std::vector<QString> novos = DistribuiAtendentes(marcadas, atual, atendentes);
    size_t i = 0;
    // The counter advances in the loop header, so it stays in step even when a row is skipped.
    // With marks true, false, true, rows 0 and 2 take novos[0] and novos[2], and novos[1] is not
    // used.
    for (l.first(); !l.eof(); l.next(), ++i) {
        if (!marcadas[i])
            continue;
        vinculaAtual(novos[i]);
    }
    // Written once, after the loop, so the label goes straight to 100 per cent.
    LblProc->setText(QStringLiteral("Proc: ") + formatNumber(100.0, 1) + QLatin1Char('%'));
    l.first();
    BtnGravar->setEnabled(true);
    CRec->zeraTotais();
}

void TFrmCobrVinculacao::BtnGravarClick()
{
    std::vector<VinculoCliente> linhas;
    db::DataSet& l = CRec->Lista;
    // Each row in the list is passed on, changed or not, with the agent as read beside the present
    // one, which lets GravaVinculos tell the two cases apart.
    for (l.first(); l.active() && !l.eof(); l.next())
        linhas.push_back({l[QStringLiteral("Codigo")].asString().trimmed(), l[QStringLiteral("AT_LIDO")].asString(),
                          l[QStringLiteral("AT_COBRANCA")].asString()});
    // When this returns false the method leaves with BtnGravar still enabled, so the assignments
    // stay pending and can be saved again.
    if (!GravaCobranca(kCaption, [&linhas] { return GravaVinculos(DM->connection(), linhas); },
                       QStringLiteral("Não foi possível gravar os vínculos.")))
        return;
    // Disabled before the form is told to close; otherwise formCloseQuery would still see pending
    // changes and ask about abandoning them.
    BtnGravar->setEnabled(false);
    setModalResult(ui::mrOk);
}

void TFrmCobrVinculacao::BtnVisClick(QObject*)
{
    PlanilhaCobranca p;
    p.titulo = QStringLiteral("Vinculação de Clientes aos Atendentes");
    p.periodo = QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    // These are the columns of the grid without the mark, which has no use outside the screen.
    p.colunas = {{QStringLiteral("Codigo"), QStringLiteral("Código")}, {QStringLiteral("Nome"), QStringLiteral("Nome")},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade")}, {QStringLiteral("ESTADO"), QStringLiteral("UF")},
                 {QStringLiteral("FJ"), QStringLiteral("FJ")}, {QStringLiteral("Vendedor"), QStringLiteral("Vendedor")},
                 {QStringLiteral("Valor"), QStringLiteral("Valor"), true},
                 {QStringLiteral("AT_COBRANCA"), QStringLiteral("Atendente")}};
    ExportaPlanilhaCobranca(CRec->Lista, p, LblProc);
}

void TFrmCobrVinculacao::BtnImpClick()
{
    // The report needs a filter that succeeded and a list still open. An empty list does not stop
    // it here.
    if (!filtrado_ || !CRec->Lista.active()) {
        ui::showMessage(QStringLiteral("Filtre os clientes antes de gerar o relatório."));
        return;
    }
    TFrmRCobrVinc r(CRec->Lista, windowTitle(),
                    QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text(), this);
    r.QRPreview();
    CRec->Lista.first();
}

bool TFrmCobrVinculacao::formCloseQuery()
{
    // The question about abandoning changes is asked just when BtnGravar is enabled; otherwise the
    // form closes at once. The user's answer decides the result.
    return !BtnGravar->isEnabled() || AbandonaAlteracoes(kCaption);
}

} // namespace nvx::receivables
