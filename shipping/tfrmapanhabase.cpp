/*
 * Common part of the two picking-list screens: it builds the widgets, filters the loaded rows by a
 * code, runs a new build and prints. Derived classes supply the query, the filter column, the
 * texts and the page layout through virtual methods, and tipo_ selects what differs here. The
 * derived constructor must trigger the first load, since this one only prepares the widgets and
 * signals. From then on the grid, the filter, the customer label and both print paths share
 * AxItSep and its cursor.
 */
#include "shipping/tfrmapanhabase.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::shipping {

using core::DM;
using core::principal;

TFrmApanhaBase::TFrmApanhaBase(separacao::TipoApanha tipo, const QStringList& campos, const QStringList& titulos,
                               QWidget* parent)
    : TFrmModFiltro(parent), AxItSep(&DM->connection()), tipo_(tipo)
{
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    LblProcesso->setText(QStringLiteral("Relatório Atual:"));
    Inicio = core::CriaRotulo(corpo, "Inicio");
    g->addWidget(Inicio, 0, 1, 1, 4);
    EdtCF = new QLineEdit(corpo);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    g->addWidget(EdtCF, 1, 1);
    BtnCF = new QToolButton(corpo);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    g->addWidget(BtnCF, 1, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "");
    g->addWidget(LblCF, 1, 3);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar");
    BtnFiltrar->setDefault(true);
    g->addWidget(BtnFiltrar, 1, 4);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    g->addWidget(BtnLimpar, 1, 5);
    Repescagem = new QCheckBox(QStringLiteral("Fazer \"Repescagem\""), corpo);
    Repescagem->setObjectName(QStringLiteral("Repescagem"));
    g->addWidget(Repescagem, 2, 1, 1, 3);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    g->addWidget(Barra1, 3, 0, 1, 5);
    LblQtde = core::CriaRotulo(corpo, "LblQtde", "");
    LblQtde->setVisible(false);
    g->addWidget(LblQtde, 3, 5);
    LblCliente = core::CriaRotulo(corpo, "LblCliente", "");
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Cliente:"), 4, 0);
    g->addWidget(LblCliente, 4, 1, 1, 5);
    DBGrid1 = core::CriaGradeLista(corpo, &AxItSep, campos, titulos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    g->addWidget(DBGrid1, 5, 0, 1, 6);
    // The cast is unchecked: it relies on the inherited form having a QVBoxLayout as its top
    // layout. Index 0 puts this body above what the form already holds.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Novo Rel"));

    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCFChange(); });
    // Moving through the rows updates LblCliente, including the moves made by linhasCarregadas
    // while it collects rows for printing.
    AxItSep.afterScroll = [this](db::DataSet&) { AxItSepAfterScroll(); };
    resize(760, 520);
}

TFrmApanhaBase::~TFrmApanhaBase() = default;

void TFrmApanhaBase::AxItSepAfterScroll()
{
    if (!AxItSep.active() || AxItSep.isEmpty()) {
        LblCliente->clear();
        return;
    }
    // Code 999999 marks rows picked for stock, so a fixed word replaces the customer name. Both
    // fields are trimmed, so padding around the code does not defeat the comparison.
    LblCliente->setText(AxItSep[QStringLiteral("CLIFORN")].asString().trimmed() == QLatin1String("999999")
                            ? QStringLiteral("ESTOQUE")
                            : AxItSep[QStringLiteral("NOMECLI")].asString().trimmed());
}

// An empty code leaves the current filter as it is; removing it is the job of BtnLimparClick. The
// column comes from the derived class: the customer code in one, the publisher code in the other.
// The match is exact after trimming, so "12" does not select "123".
void TFrmApanhaBase::BtnFiltrarClick()
{
    const QString codigo = EdtCF->text().trimmed();
    if (codigo.isEmpty() || !AxItSep.active())
        return;
    const QString coluna = colunaFiltro();
    // The column and code are captured by value because the filter outlives this method. Later
    // typing in EdtCF has no effect on the rows until the button is pressed again.
    AxItSep.setFilterRecord([coluna, codigo](db::DataSet& d) { return d[coluna].asString().trimmed() == codigo; });
    AxItSep.setFiltered(true);
    AxItSep.first();
}

void TFrmApanhaBase::BtnLimparClick()
{
    if (AxItSep.active())
        AxItSep.setFiltered(false);
    EdtCF->clear();
    // Set last, because clearing EdtCF fires EdtCFChange, which may write to the same label. If
    // the field was already empty no signal comes, and this line alone restores the text.
    LblCF->setText(textoTodos());
}

void TFrmApanhaBase::BtnCFClick()
{
    const bool cliente = tipo_ == separacao::TipoApanha::PorCliente;
    const QVariantMap r = core::escolheEmTela(
        {cliente ? QStringLiteral("TFrmCliforn") : QStringLiteral("TFrmForn"), {}}, this, QStringLiteral("BtnCF"));
    // An empty map means nothing was chosen, and the previous code and name stay. Otherwise
    // setText first fires EdtCFChange, and the chosen name is then written over whatever that put
    // in the label.
    if (!r.isEmpty()) {
        EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
        LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    }
    EdtCF->setFocus();
}

// Builds a new list after confirmation. A text in erro ends the method with the old rows still
// loaded, while entries in falhas are only reported and the rows are reloaded anyway. The reload
// also refreshes hora_, which the next build receives.
void TFrmApanhaBase::BtnVisClick(QObject*)
{
    if (!ui::confirm(perguntaNovoRel(), QStringLiteral("Atenção")))
        return;
    separacao::GeracaoApanha g;
    {
        core::Ampulheta ampulheta;
        Barra1->setValue(0);
        Barra1->setVisible(true);
        LblQtde->setVisible(true);
        g = separacao::GeraApanha(DM->connection(), {tipo_, principal().vFilial, Repescagem->isChecked(), hora_},
                                  [this](int feitos, int total) {
                                      // The maximum goes first because QProgressBar ignores a
                                      // value outside its range. With the default maximum of 100,
                                      // a step of 150 out of 200 would otherwise not register.
                                      Barra1->setMaximum(total);
                                      Barra1->setValue(feitos);
                                      LblQtde->setText(QString::number(feitos));
                                      // The build runs on the interface thread, so pending events
                                      // are handled here to let the bar and the counter repaint.
                                      QApplication::processEvents();
                                  });
        Barra1->setVisible(false);
        LblQtde->setVisible(false);
    }
    if (!g.erro.isEmpty()) {
        ui::showMessage(g.erro);
        return;
    }
    if (!g.falhas.isEmpty())
        ui::error(QStringLiteral("Erro ao incluir ") + g.falhas.join(QStringLiteral(", ")));
    carrega();
}

// Copies the rows from AxItSep in its current order, text fields trimmed, for the text pages. The
// dataset must be open. The cursor ends on the first row, so the row selected before printing is
// not kept.
QList<separacao::LinhaApanha> TFrmApanhaBase::linhasCarregadas()
{
    QList<separacao::LinhaApanha> linhas;
    AxItSep.first();
    while (!AxItSep.eof()) {
        separacao::LinhaApanha l;
        l.cliforn = AxItSep[QStringLiteral("CLIFORN")].asString().trimmed();
        l.nomecli = AxItSep[QStringLiteral("NOMECLI")].asString().trimmed();
        l.shortn = AxItSep[QStringLiteral("SHORTN")].asString().trimmed();
        l.nbook = AxItSep[QStringLiteral("NBOOK")].asString().trimmed();
        l.isbn = AxItSep[QStringLiteral("ISBN")].asString().trimmed();
        l.title = AxItSep[QStringLiteral("TITLE")].asString().trimmed();
        l.publisher = AxItSep[QStringLiteral("PUBLISHER")].asString().trimmed();
        l.nomeff = AxItSep[QStringLiteral("NOMEFF")].asString().trimmed();
        l.nped = AxItSep[QStringLiteral("NPED")].asInteger();
        l.qtde = AxItSep[QStringLiteral("QTDE")].asInteger();
        l.dtped = AxItSep[QStringLiteral("DTPED")].asDate();
        linhas.append(l);
        AxItSep.next();
    }
    AxItSep.first();
    return linhas;
}

void TFrmApanhaBase::BtnImpClick()
{
    if (!AxItSep.active() || AxItSep.isEmpty())
        return;
    // The configured print mode must equal this text exactly; other values lead to the report
    // preview.
    if (principal().vModImp == QLatin1String("Matricial (Texto)"))
        ImpMatricial();
    else
        previsualiza();
}

bool TFrmApanhaBase::ImpMatricial()
{
    posprinter::TFrmVisCupom cupom(this);
    if (!cupom.AtivaMiniImpressora())
        return false;
    separacao::CabecalhoTexto cab;
    cab.data = core::TDataHoraServidor(DM->connection()).pegaData();
    cab.empresa = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr[QStringLiteral("NOME")].asString() : QString();
    cab.inicio = Inicio->text();
    // The width is read from the activated printer and must be in cab before paginas lays out the
    // text.
    cab.largura = cupom.Largura;
    const bool onda = tipo_ == separacao::TipoApanha::Numerada;
    // Both limits depend on the list type and must be set before the first page goes out. A
    // numbered list uses 66 and 60; the per-customer list uses 33, half of 66, and 28.
    cupom.QtLinhasPag = onda ? 66 : 33;
    cupom.LimLinhas = onda ? 60 : 28;
    for (const separacao::PaginaTexto& p : paginas(cab)) {
        cupom.Lista = p.linhas;
        cupom.ImprimePagMatricial(p.continua);
    }
    return true;
}

} // namespace nvx::shipping
