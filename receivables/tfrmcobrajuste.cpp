/*
 * Changes the collection agent and bonus of chosen instalments in two stages. BtnFiltrarClick
 * loads the rows into CRec, and BtnAjustarClick writes the values from a dialog into the marked
 * ones, in the list only. BtnGravarClick then sends the changes to the database. The enabled state
 * of BtnGravar links the stages: it is switched on by an adjustment, switched off by a successful
 * save, and read by formCloseQuery to know whether unsaved work would be lost.
 */
#include "receivables/tfrmcobrajuste.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/ajustecobranca.h"
#include "receivables/telacobranca.h"
#include "receivables/tfrmcobrvinc_at.h"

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

// Also the caption handed to GravaCobranca and AbandonaAlteracoes.
const QString kCaptionAjuste = QStringLiteral("Ajustes de Cobrança");

} // namespace

TFrmCobrAjuste::TFrmCobrAjuste(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCobrAjuste"));
    setWindowTitle(kCaptionAjuste);
    LblProcesso->setText(kCaptionAjuste);
    resize(1000, 640);
    // There is no preview here, so BtnVis is hidden and BtnImp takes the role of the adjust
    // button.
    BtnVis->hide();
    BtnImp->setText(QStringLiteral("&Ajustar"));
    BtnImp->setToolTip(QStringLiteral("Ajustar Atendente e Bônus"));
    Liga(BtnImp, [this] { BtnAjustarClick(); });

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    EdtInicio = CampoCriterio(g, new QLineEdit(corpo), "EdtInicio", "Período:", 0);
    EdtFim = CampoCriterio(g, new QLineEdit(corpo), "EdtFim", "a", 1);
    // Criterios() translates these options by position; a change of order here needs the same
    // change in its table.
    TpData = new core::GrupoRadio(corpo, "TpData", "Data", {"Baixa", "Vencto", "Venda"}, 0);
    g->addWidget(TpData, 0, 2, 2, 1);
    DBCF = CampoCriterio(g, new QLineEdit(corpo), "DBCF", "Cliente", 3);
    DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    DBVend = CampoCriterio(g, new QComboBox(corpo), "DBVend", "Vendedor", 4);
    DBAtendente = CampoCriterio(g, new QComboBox(corpo), "DBAtendente", "Atendente", 5);
    MostrarTitulos = new core::GrupoRadio(corpo, "MostrarTitulos", "Mostrar", {"&Todos", "&Previstos", "&Recebidos"}, 0);
    g->addWidget(MostrarTitulos, 0, 6, 2, 1);
    DBValor = CampoCriterio(g, new QLineEdit(QStringLiteral("0,00"), corpo), "DBValor", "Valor:", 7);
    v->addLayout(g);

    // The mark is kept in the field bdev, and VLPGTO is the amount the list adds up.
    CRec = new core::ListaMarcacao(corpo, QStringLiteral("DBGrid1"), QStringLiteral("bdev"), QStringLiteral("UM"),
                                   [](db::DataSet& l) { return l[QStringLiteral("VLPGTO")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    CRec->setColunas({C{QStringLiteral("Codigo"), QStringLiteral("Codigo")}, C{QStringLiteral("Nome"), QStringLiteral("Nome")},
                      C{QStringLiteral("Vendedor"), QStringLiteral("Vendedor")},
                      C{QStringLiteral("At_Cobranca"), QStringLiteral("Atendente")},
                      C{QStringLiteral("Dtpgto"), QStringLiteral("Dtpgto")}, C{QStringLiteral("NROBANCO"), QStringLiteral("Boleto")},
                      C{QStringLiteral("COMPL"), QStringLiteral("Parc")}, C{QStringLiteral("Fpg"), QStringLiteral("Fpg")},
                      C{QStringLiteral("VLPGTO"), QStringLiteral("Valor"), F::Valor},
                      C{QStringLiteral("Atd_Acordo"), QStringLiteral("Atd_Acordo")},
                      C{QStringLiteral("Bonus_Cobranca"), QStringLiteral("Bônus%")},
                      C{QStringLiteral("bdev"), QStringLiteral("Marca")}});
    CRec->setLegendas(QStringLiteral("&Todos"), QStringLiteral("Des&marca"));
    v->addWidget(CRec, 1);
    auto* botoes = new QHBoxLayout;
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 10);
    BtnGravar = core::CriaBotao(corpo, "BtnGravar", "&Gravar", 9);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFiltrar, BtnLimpar, BtnGravar})
        botoes->addWidget(w);
    botoes->addStretch();
    v->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Nothing has been adjusted yet, so there is nothing to save and closing asks no question.
    BtnGravar->setEnabled(false);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnGravar, [this] { BtnGravarClick(); });
}

void TFrmCobrAjuste::formShow()
{
    PeriodoPadrao(EdtInicio, EdtFim);
    DBVend->clear();
    // The blank first entry stands for no seller chosen and is what BtnLimparClick returns to.
    DBVend->addItem(QString());
    // Only the codes are shown, but sorted by the sellers' names, so they need not appear in code
    // order.
    QSqlQuery& q = DM->connection().select(QStringLiteral("select codigo from vendedor order by nome"));
    while (q.next())
        DBVend->addItem(q.value(0).toString().trimmed());
    // The query object belongs to the connection; its result is released here before the agents
    // are loaded.
    q.finish();
    AbreAtendentesAtivos(DBAtendente);
    BtnLimparClick();
}

// Turns the screen into the criteria for CondicaoAjuste. The results of the conversions are not
// tested, so a text that cannot be read raises no error here.
CriteriosCobranca TFrmCobrAjuste::Criterios() const
{
    CriteriosCobranca c;
    c.filial = core::principal().vFilial;
    Bib::TentaConverteData(EdtInicio->text(), &c.inicio);
    Bib::TentaConverteData(EdtFim->text(), &c.fim);
    const CriteriosCobranca::Data datas[] = {CriteriosCobranca::Data::Baixa, CriteriosCobranca::Data::Vencimento,
                                             CriteriosCobranca::Data::Venda};
    // The table follows the order of the TpData options. The clamp keeps the index inside it: with
    // no option selected, -1 becomes 0 and the write-off date is used.
    c.data = datas[std::clamp(TpData->currentIndex(), 0, 2)];
    c.cliente = DBCF->text().trimmed();
    c.vendedor = DBVend->currentText();
    c.atendente = DBAtendente->currentText();
    // The cast needs the enum's values to run 0, 1, 2 in the order of the options: all, expected,
    // received.
    c.titulos = static_cast<CriteriosCobranca::Titulos>(std::clamp(MostrarTitulos->currentIndex(), 0, 2));
    Bib::TentaConverteFloat(DBValor->text().trimmed(), &c.valor);
    return c;
}

void TFrmCobrAjuste::BtnFiltrarClick()
{
    const CondicaoCobranca condicao = CondicaoAjuste(Criterios());
    // The SQL text and the bound values come from the same condicao, so the placeholders and their
    // values agree.
    FiltraCobranca(EdtInicio, EdtFim, *CRec, SqlAjuste(condicao), condicao.valores);
}

void TFrmCobrAjuste::BtnLimparClick()
{
    CRec->Lista.close();
    CRec->zeraTotais();
    DBCF->clear();
    // Goes back to the blank entry; a combo without entries takes -1, Qt's index for no selection.
    for (QComboBox* c : {DBVend, DBAtendente})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    DBValor->setText(QStringLiteral("0,00"));
}

// Applies one agent and one bonus to all marked rows. Any dialog result other than mrOk leaves the
// rows and their marks untouched.
void TFrmCobrAjuste::BtnAjustarClick()
{
    if (!TemMarcadas(*CRec))
        return;
    TFrmCobrVinc_At dlg(this);
    dlg.MostraMarcadas(CRec->qtde(), CRec->total(), QStringLiteral("registros"));
    dlg.LblObs->setText(QStringLiteral("Ajustar os registros, incluindo/substituindo Atendente e Bônus"));
    dlg.LblBonus->show();
    dlg.DBBonus->show();
    if (ui::ui().runModal(dlg) != ui::mrOk)
        return;
    db::DataSet& l = CRec->Lista;
    for (l.first(); !l.eof(); l.next()) {
        if (!CRec->marcada())
            continue;
        l.edit();
        l[QStringLiteral("Atd_Acordo")] = dlg.Atendente();
        l[QStringLiteral("Bonus_Cobranca")] = dlg.Bonus();
        // The flag BtnGravarClick looks for. It is needed because the mark is removed just below,
        // so the mark cannot tell later which rows were changed.
        l[QStringLiteral("AJUSTADO")] = 1;
        l.post();
        CRec->marcaAtual(false);
    }
    // No row is marked any more, so the count and total go back to zero.
    CRec->zeraTotais();
    l.first();
    BtnGravar->setEnabled(true);
}

void TFrmCobrAjuste::BtnGravarClick()
{
    // The adjusted rows, and those of a customer whose collection type is 3, which are
    // written back with their current agent and bonus.
    std::vector<AjusteParcela> ajustes;
    db::DataSet& l = CRec->Lista;
    for (l.first(); l.active() && !l.eof(); l.next())
        if (l[QStringLiteral("AJUSTADO")].asInteger() == 1 || l[QStringLiteral("TP_COBRANCA")].asInteger() == 3)
            ajustes.push_back({l[QStringLiteral("NREG")].asInteger(), l[QStringLiteral("ATD_LIDO")].asString(),
                               l[QStringLiteral("BONUS_LIDO")].asFloat(), l[QStringLiteral("Atd_Acordo")].asString(),
                               l[QStringLiteral("Bonus_Cobranca")].asFloat()});
    // When saving fails the method stops here: BtnGravar stays enabled, the adjustments remain in
    // the list and the user can try again.
    if (!GravaCobranca(kCaptionAjuste, [&ajustes] { return GravaAjustes(DM->connection(), ajustes); },
                       QStringLiteral("Não foi possível gravar os ajustes.")))
        return;
    // Must come before the form is closed, since formCloseQuery would otherwise take the saved
    // work for pending and ask about abandoning it.
    BtnGravar->setEnabled(false);
    setModalResult(ui::mrOk);
}

// Closes without a question when nothing is pending; otherwise the answer given in
// AbandonaAlteracoes decides.
bool TFrmCobrAjuste::formCloseQuery()
{
    return !BtnGravar->isEnabled() || AbandonaAlteracoes(kCaptionAjuste);
}

} // namespace nvx::receivables
