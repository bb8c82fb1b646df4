/*
 * Shows customers' credits under a filter and lets the user add, change, delete, commit, report on
 * and write off credits from that list. CredCL is opened in one place, BtnFiltrarClick, and
 * handlers that have written something come back to it through reabre. The listener set up in the
 * constructor sends moves in CredCL to CredCLAfterScroll, which reloads AxFin and the labels below
 * the grid, so these follow the current credit. Handlers that need a row first check that CredCL
 * is open and not empty. The writing itself is done by dialogs or by functions whose RecusaCaixa
 * is shown as a message.
 */
#include "cash/tfrmcredcl.h"
#include "cash/campocliente.h"
#include "cash/campodatatexto.h"
#include "cash/creditoscliente.h"
#include "cash/fechamentocaixa.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmcredcl2.h"
#include "cash/tfrmcredcl3.h"
#include "cash/tfrmrcredcl.h"
#include "cash/tfrmrcredcl2.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

namespace {

// The grid's columns; a click on one of the first nine titles sorts on it.
const char* const kCampos[] = {"DTPED", "FILIAL", "CLIFORN", "NPED", "NF", "VLNF", "DESCRICAO", "USUARIO", "CREDITO", "VLBAIXA", "BAIXA"};

} // namespace

// No credits are read here. The grid is tied to CredCL while the query is still closed, and the
// first reading happens in FormShow.
TFrmCredCL::TFrmCredCL(QWidget* parent) : TFrmModFiltro(parent), CredCL(&DM->connection()), AxFin(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCredCL"));
    setWindowTitle(QStringLiteral("Controle de Créditos de Clientes"));
    LblProcesso->setText(QStringLiteral("Créditos de Clientes"));
    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    lay->setContentsMargins(8, 36, 8, 4);
    auto* g = new QGridLayout;
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Período:"), 0, 0);
    EdtInicio = CriaCampoData(corpo, "EdtInicio");
    g->addWidget(EdtInicio, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "a"), 0, 2);
    EdtFim = CriaCampoData(corpo, "EdtFim");
    g->addWidget(EdtFim, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Cliente:"), 1, 0);
    const CampoCliente cf = CriaCampoCliente(corpo, "Todos os clientes");
    DBCF = cf.DBCF;
    BtnCL = cf.BtnCL;
    LblCF = cf.LblCF;
    g->addWidget(DBCF, 1, 1);
    g->addWidget(BtnCL, 1, 2);
    g->addWidget(LblCF, 1, 3, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "NFiscal:"), 2, 0);
    EdtNF = new QLineEdit(corpo);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    g->addWidget(EdtNF, 2, 1);
    // The branch criterion is not shown: the working branch, emptied by "&Limpar".
    DBFilial = new QLineEdit(corpo);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    DBFilial->setVisible(false);
    MostrarTodos = new QCheckBox(QStringLiteral("Mostrar créditos baixados"), corpo);
    MostrarTodos->setObjectName(QStringLiteral("MostrarTodos"));
    g->addWidget(MostrarTodos, 2, 3);
    BtnFiltrar = core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar");
    g->addWidget(BtnFiltrar, 0, 5);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 1, 6);
    lay->addLayout(g);

    // Titles and kCampos are matched by position, so both need the same eleven entries in the same
    // order. GridGrTitleClick relies on that order too when it turns a column number into a field
    // name.
    QStringList campos, titulos{QStringLiteral("Data"), QStringLiteral("Fil"), QStringLiteral("Cliente"),
                                QStringLiteral("Pedido"), QStringLiteral("N.Fiscal"), QStringLiteral("Valor NF"),
                                QStringLiteral("Descrição"), QStringLiteral("Usuário"), QStringLiteral("Crédito"),
                                QStringLiteral("Empenhado"), QStringLiteral("Bx")};
    for (const char* c : kCampos)
        campos << QString::fromLatin1(c);
    GridGr = core::CriaGradeLista(corpo, &CredCL, campos, titulos);
    GridGr->setObjectName(QStringLiteral("GridGr"));
    lay->addWidget(GridGr, 1);

    // The committed instalment of the current credit.
    auto* fin = new QGridLayout;
    int i = 0;
    // Lays out title and value pairs four to a row, each pair taking two grid columns. For i = 5
    // the row is 5 / 4 = 1, the title goes to column (5 % 4) * 2 = 2 and the value to column 3.
    // Because i is captured by reference, the labels of CriaRotulosParcela and those made by info
    // continue one sequence and do not overlap.
    const auto coloca = [&](QLabel* titulo, QLabel* valor) {
        fin->addWidget(titulo, i / 4, (i % 4) * 2);
        fin->addWidget(valor, i / 4, (i % 4) * 2 + 1);
        ++i;
    };
    Parcela = CriaRotulosParcela(corpo, "Data:", "NFiscal:", coloca);
    const auto info = [&](const char* nome, const char* titulo) {
        QLabel* l = core::CriaRotulo(corpo, nome, "");
        coloca(core::CriaRotulo(corpo, "", titulo), l);
        return l;
    };
    LblLiquido = info("LblLiquido", "Vl Líquido:");
    LblDescricao = info("LblDescricao", "Descrição:");
    NomeFF = info("NomeFF", "Cliente:");
    lay->addLayout(fin);

    auto* botoes = new QHBoxLayout;
    BtnAlterar = core::CriaBotao(corpo, "BtnAlterar", "&Alterar", 0, "Alterar Crédito incluido manualmente");
    BtnExcluir = core::CriaBotao(corpo, "BtnExcluir", "&Excluir", 0, "Excluir crédito incluido manualmente");
    BtnMovFin = core::CriaBotao(corpo, "BtnMovFin", "&Mov Fin", 0, "Seleciona Recebimentos para concessão de crédito");
    BtnRelCli = core::CriaBotao(corpo, "BtnRelCli", "&Rel Cliente", 0, "Relatório com créditos detalhados de um cliente");
    BtnBxZerado = core::CriaBotao(corpo, "BtnBxZerado", "&Bx Zerado", 0, "Baixa lançamento financeiro zerado");
    for (QPushButton* b : {BtnAlterar, BtnExcluir, BtnMovFin, BtnRelCli, BtnBxZerado})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    // BtnVis is only relabelled here and has no Liga call below; the inclusion is in the
    // BtnVisClick override.
    BtnVis->setText(QStringLiteral("&Incluir"));
    BtnVis->setToolTip(QStringLiteral("Incluir crédito manualmente"));
    BtnImp->setText(QStringLiteral("&Listagem"));
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnAlterar, [this] { BtnAlterarClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    // The button and a double click on the grid share one handler, so both go through the same
    // checks on the credit.
    Liga(BtnMovFin, [this] { GridGrDblClick(); });
    Liga(BtnRelCli, [this] { BtnRelCliClick(); });
    Liga(BtnBxZerado, [this] { BtnBxZeradoClick(); });
    connect(GridGr, &QTableView::doubleClicked, this, [this] { GridGrDblClick(); });
    connect(GridGr->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { GridGrTitleClick(c); });
    // Connected after the labels exist, because CredCLAfterScroll writes to them. Only a move or a
    // reset of the rows triggers it. The listener is held in ouvinte_, which is declared after
    // CredCL and is therefore destroyed before it.
    ouvinte_ = std::make_unique<db::DataSetListener>(CredCL.listen([this](db::DataSetChange m, int) {
        if (m == db::DataSetChange::Scrolled || m == db::DataSetChange::Reset)
            CredCLAfterScroll();
    }));
    resize(1000, 600);
}

TFrmCredCL::~TFrmCredCL() = default;

// Empty after BtnLimparClick has cleared the hidden field, until FormShow fills it again. Callers
// that need a definite branch must supply their own fallback, as GridGrDblClick does.
QString TFrmCredCL::filial() const
{
    return DBFilial->text().trimmed();
}

// The order matters: the branch and the sixty-day period are set first because BtnFiltrarClick
// reads them, and received credits are closed before the list is opened so that it already shows
// their new state.
void TFrmCredCL::FormShow()
{
    core::Ampulheta ampulheta;
    DBFilial->setText(principal().vFilial);
    const QDate hoje = QDate::currentDate();
    EdtInicio->setText(hoje.addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // Committed credits whose instalment was received meanwhile are closed.
    FechaCreditosRecebidos(DM->connection());
    BtnFiltrarClick();
}

// Rebuilds the criteria from the fields on each call, so the list reflects what is typed now, not
// what was typed at the last filtering. An invoice number that ValidaNumeroNF rejects is left out
// of the criteria, and the list then opens without that restriction.
void TFrmCredCL::BtnFiltrarClick()
{
    CriteriosCreditos c;
    c.cliforn = DBCF->text().trimmed();
    if (!EdtNF->text().trimmed().isEmpty() && Bib::ValidaNumeroNF(EdtNF->text()))
        c.nf = EdtNF->text().trimmed();
    c.filial = filial();
    LeData(EdtInicio, c.inicio);
    LeData(EdtFim, c.fim);
    c.todos = MostrarTodos->isChecked();
    AbreCreditos(CredCL, c);
    CredCLAfterScroll();
}

// Runs the filter again and then goes back to the credit nreg, since reopening CredCL loses the
// position. Pass 0 when there is no row to return to, as after a deletion.
void TFrmCredCL::reabre(int nreg)
{
    BtnFiltrarClick();
    if (nreg > 0)
        CredCL.locate(QStringLiteral("NREG"), nreg);
}

// The period is kept; the customer, invoice, branch and written-off criteria are reset. Emptying
// DBFilial also removes the working branch that FormShow had set.
void TFrmCredCL::BtnLimparClick()
{
    DBCF->clear();
    EdtNF->clear();
    DBFilial->clear();
    MostrarTodos->setChecked(false);
    BtnFiltrarClick();
}

// AxFin is closed first, so a credit without an instalment never shows the one of the previous
// row. With NREGFIN 0, or with no row in movfin for it, fin is false and the net value and
// description become empty. NomeFF depends only on the credit row, and GridGrDblClick later passes
// its text to the dialog as the customer's name.
void TFrmCredCL::CredCLAfterScroll()
{
    const bool linha = CredCL.active() && !CredCL.isEmpty();
    const int nregfin = linha ? CredCL[QStringLiteral("NREGFIN")].asInteger() : 0;
    AxFin.close();
    if (nregfin > 0) {
        AxFin.setSql(QStringLiteral("select * from movfin where nreg=:nreg"));
        AxFin.setParam(QStringLiteral("nreg"), nregfin);
        AxFin.open();
    }
    const bool fin = AxFin.active() && !AxFin.isEmpty();
    Parcela.mostra(&AxFin);
    LblLiquido->setText(fin ? formatMoney(AxFin[QStringLiteral("VLPGTO")].asFloat(), 2) : QString());
    LblDescricao->setText(fin ? AxFin[QStringLiteral("DESCRICAO")].asString().trimmed() : QString());
    NomeFF->setText(linha ? NomeCliente(CredCL[QStringLiteral("CLIFORN")].asString()) : QString());
}

// Columns 9 and 10, VLBAIXA and BAIXA, are shown but do not sort. The limit also keeps the index
// inside kCampos.
void TFrmCredCL::GridGrTitleClick(int coluna)
{
    if (coluna < 0 || coluna >= 9 || !CredCL.active())
        return;
    CredCL.setIndexFieldNames(QString::fromLatin1(kCampos[coluna]));
    CredCL.first();
}

// The proposed date comes from the server, not from this machine's clock. The branch is the one in
// DM->Empr when that has a row, otherwise the working branch. The customer is left blank for the
// user, and Gravado then leads reabre to the new credit.
void TFrmCredCL::BtnVisClick(QObject*)
{
    DadosCredito d;
    d.data = core::TDataHoraServidor(DM->connection()).pegaData();
    d.filial = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr[QStringLiteral("FILIAL")].asString().trimmed()
                                                         : principal().vFilial;
    TFrmCredCL3 f(0, d, this);
    if (f.showModal() == ui::mrOk)
        reabre(f.Gravado);
}

// Only a credit without an order (NPED below 1) and still open (BAIXA "N") can be changed. The row
// is copied into DadosCredito and its NREG kept in a local, so the dialog works on a copy and
// reabre still knows the row once CredCL is reopened.
void TFrmCredCL::BtnAlterarClick()
{
    if (!CredCL.active() || CredCL.isEmpty())
        return;
    if (CredCL[QStringLiteral("NPED")].asInteger() >= 1) {
        ui::showMessage(QStringLiteral("Só é possível alterar crédito manual"));
        return;
    }
    if (CredCL[QStringLiteral("BAIXA")].asString() != QLatin1String("N")) {
        ui::showMessage(QStringLiteral("Só é possível alterar crédito em aberto"));
        return;
    }
    DadosCredito d;
    d.cliforn = CredCL[QStringLiteral("CLIFORN")].asString().trimmed();
    d.filial = CredCL[QStringLiteral("FILIAL")].asString().trimmed();
    d.descricao = CredCL[QStringLiteral("DESCRICAO")].asString().trimmed();
    // A stored invoice number of 0 means none, so the dialog shows an empty field instead of "0".
    d.nf = CredCL[QStringLiteral("NF")].asInteger() > 0 ? CredCL[QStringLiteral("NF")].asString() : QString();
    d.data = CredCL[QStringLiteral("DTPED")].asDate();
    d.valor = CredCL[QStringLiteral("VLNF")].asCurrency();
    const int nreg = CredCL[QStringLiteral("NREG")].asInteger();
    TFrmCredCL3 f(nreg, d, this);
    if (f.showModal() == ui::mrOk)
        reabre(nreg);
}

void TFrmCredCL::BtnExcluirClick()
{
    if (!CredCL.active() || CredCL.isEmpty())
        return;
    if (CredCL[QStringLiteral("NPED")].asInteger() > 0) {
        ui::showMessage(QStringLiteral("Só é possível excluir crédito manual"));
        return;
    }
    if (CredCL[QStringLiteral("BAIXA")].asString() != QLatin1String("N")) {
        ui::showMessage(QStringLiteral("Só é possível excluir crédito em aberto"));
        return;
    }
    // Used on its cash-book row, or committed itself: the commitments go first.
    const int nregcx = CredCL[QStringLiteral("NREGCX")].asInteger();
    // Without a cash-book row the credit stands alone, so the count stays 1 and only its own
    // VLBAIXA matters.
    int partilham = 1;
    // Only whether the total is above zero matters, not its exact amount. If this credit has 0
    // committed and another one with the same NREGCX has 40, usado is 0 + 40 = 40, partilham is 2,
    // and the deletion is refused with the message about all the credits.
    double usado = CredCL[QStringLiteral("VLBAIXA")].asFloat();
    if (nregcx > 0) {
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("select count(*) as n, sum(vlbaixa) as usado from credcl where nregcx=:nregcx"));
        q.setParam(QStringLiteral("nregcx"), nregcx);
        q.open();
        partilham = q[QStringLiteral("N")].asInteger();
        usado += q[QStringLiteral("USADO")].asFloat();
    }
    if (usado > 0) {
        ui::showMessage(QStringLiteral("Atenção: Crédito Desdobrado!\n")
                        + (partilham > 1 ? QStringLiteral("Zere todos os créditos na Movimentação Financeira para fazer a exclusão")
                                         : QStringLiteral("Zere os créditos na Movimentação Financeira para fazer a exclusão")));
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja excluir este crédito?"), QStringLiteral("Atenção!")))
        return;
    try {
        ExcluiCreditoManual(DM->connection(), CredCL[QStringLiteral("NREG")].asInteger());
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()));
    }
    // Reached after a refusal as well, so the list is read again either way.
    reabre(0);
}

// Commits the credit to an instalment, or changes the commitment it has. NREG is copied before the
// dialog opens, because reabre needs it after CredCL has been reopened.
void TFrmCredCL::GridGrDblClick()
{
    if (!CredCL.active() || CredCL.isEmpty())
        return;
    if (CredCL[QStringLiteral("BAIXA")].asString() != QLatin1String("N")) {
        ui::showMessage(QStringLiteral("Créditos baixados não podem ser alterados"));
        return;
    }
    const int nreg = CredCL[QStringLiteral("NREG")].asInteger();
    TFrmCredCL2 f(nreg, NomeFF->text(), filial().isEmpty() ? principal().vFilial : filial(), this);
    // The dialog's constructor has already opened its instalments, so an empty list is known here
    // and the window is never shown.
    if (f.AxFin.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem recebimentos em aberto para baixar este crédito"));
        return;
    }
    f.showModal();
    // Tests Gravou rather than the modal result: the user may commit part of a credit and then
    // leave with "&Sair", and the list must still be refreshed.
    if (f.Gravou)
        reabre(nreg);
}

// The report receives the open CredCL itself, so it works on the filtered credits and not on a
// query of its own.
void TFrmCredCL::BtnImpClick()
{
    if (!CredCL.active() || CredCL.isEmpty())
        return;
    TFrmRCredCL r(CredCL, this);
    r.QR.title = windowTitle();
    r.QRPreview();
}

// The customer comes from the filter field, not from the current row. Only that code is bound to
// the report's query; the period, the invoice and the written-off option are not passed to it.
void TFrmCredCL::BtnRelCliClick()
{
    const QString cliforn = DBCF->text().trimmed();
    if (cliforn.isEmpty() || !CredCL.active() || CredCL.isEmpty()) {
        ui::showMessage(QStringLiteral("Filtre um cliente para continuar"));
        DBCF->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    db::Query rel(&DM->connection());
    rel.setSql(SqlRelatorioCliente());
    rel.setParam(QStringLiteral("cliforn"), cliforn);
    rel.open();
    TFrmRCredCL2 r(rel, QStringLiteral("Crédito de Clientes: ") + cliforn + QStringLiteral(" - ") + NomeCliente(cliforn), this);
    r.QR.title = windowTitle();
    // Switched off before the preview, which would otherwise open with the hourglass still active.
    ampulheta.desliga();
    r.QRPreview();
}

// The candidates are the credits now in the list, so the filter decides which ones are considered.
// Their NREGs are gathered first and passed on together, and the number closed comes from
// BaixaCreditosZerados, not from the length of the list.
void TFrmCredCL::BtnBxZeradoClick()
{
    if (!CredCL.active() || CredCL.isEmpty())
        return;
    if (!ui::confirm(QStringLiteral("Você irá baixar todos os créditos zerados. Continuar?"), QStringLiteral("Atenção!")))
        return;
    QList<int> nregs;
    // Keeps the grid from following the cursor while the loop walks through the rows.
    CredCL.disableControls();
    for (CredCL.first(); !CredCL.eof(); CredCL.next())
        nregs << CredCL[QStringLiteral("NREG")].asInteger();
    CredCL.enableControls();
    int fechados = 0;
    try {
        // The inner scope ends the hourglass before the list is reopened or a message appears.
        core::Ampulheta ampulheta;
        fechados = BaixaCreditosZerados(DM->connection(), nregs);
    } catch (const RecusaCaixa& r) {
        ui::showMessage(QString::fromUtf8(r.what()));
        return;
    }
    reabre(0);
    ui::showMessage(QString::number(fechados) + QStringLiteral(" crédito(s) baixado(s)"));
}

} // namespace nvx::cash
