/*
 * Shows the stock, count and difference of a branch's stock-take and opens the dialogs that work
 * on it. MostraCtg reads the state and the figures from the database into estado_ and figuras_,
 * and mostraFiguras paints the panels from figuras_ alone. Entering counts changes figuras_ in
 * memory and repaints; a changed setup is written to the database and then everything is read
 * again. The setup dialog starts from estado_, and the report screen takes over the type label, so
 * both depend on MostraCtg having run, which showEvent sees to.
 */
#include "stock/balanco/tfrmbal.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/balanco/tfrmajbal.h"
#include "stock/balanco/tfrmbalsetup.h"
#include "stock/balanco/tfrmctg.h"
#include "stock/balanco/tfrmdifbal.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

namespace {

// The two trailing blanks keep the number off the sunken frame and match the "0  " that the panels
// start with.
QString figura(qint64 n)
{
    return Bib::FormataNumero("###,##0", double(n)) + QStringLiteral("  ");
}

QLabel* painel(QWidget* pai, const char* nome)
{
    QLabel* l = core::CriaRotulo(pai, nome, "0  ");
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

TFrmBal::TFrmBal(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBal"));
    setWindowTitle(QStringLiteral("Balanço"));
    auto* v = new QVBoxLayout(this);
    QLabel* titulo = core::CriaRotulo(this, "LblTitulo", "Contagem de estoque");
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    titulo->setFont(negrito);
    v->addWidget(titulo);
    DataCtg = core::CriaRotulo(this, "DataCtg");
    LblTipoBal = core::CriaRotulo(this, "LblTipoBal");
    v->addWidget(DataCtg);
    v->addWidget(LblTipoBal);

    auto* g = new QGridLayout;
    const char* cabecalhos[] = {"Estoque", "Contagem", "Diferença"};
    for (int i = 0; i < 3; ++i)
        g->addWidget(core::CriaRotulo(this, QByteArray(QByteArray("LblCab") + QByteArray::number(i)).constData(), cabecalhos[i]), 0,
                     i + 1, Qt::AlignCenter);
    const char* linhas[] = {" Loja", " Depósito", " Total"};
    // Addresses of the member pointers, so the loop below can create the labels and store them in
    // the fields. This table and nomes must keep the same order. Row 1, column 2 is DifDep; it
    // lands in grid row 2, column 3, because row 0 holds the headings and column 0 the row names.
    QLabel** paineis[3][3] = {{&EstLj, &CtLj, &DifLj}, {&EstDep, &CtDep, &DifDep}, {&EstTotal, &CtTotal, &DifTotal}};
    const char* nomes[3][3] = {{"EstLj", "CtLj", "DifLj"}, {"EstDep", "CtDep", "DifDep"}, {"EstTotal", "CtTotal", "DifTotal"}};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(core::CriaRotulo(this, QByteArray(QByteArray("LblLinha") + QByteArray::number(r)).constData(), linhas[r]), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            *paineis[r][c] = painel(this, nomes[r][c]);
            g->addWidget(*paineis[r][c], r + 1, c + 1);
        }
    }
    v->addLayout(g);

    auto* botoes = new QHBoxLayout;
    BtnLoja = core::CriaBotao(this, "BtnLoja", "&Loja");
    BtnDep = core::CriaBotao(this, "BtnDep", "&Depósito");
    BtnImp = core::CriaBotao(this, "BtnImp", "&Relatórios", 7);
    BtnAj = core::CriaBotao(this, "BtnAj", "&Ajustar");
    BtnSetup = core::CriaBotao(this, "BtnSetup", "S&etup");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 10);
    for (QPushButton* b : {BtnLoja, BtnDep, BtnImp, BtnAj, BtnSetup, BtnSair})
        botoes->addWidget(b);
    v->addLayout(botoes);

    Liga(BtnLoja, [this] { BtnLojaClick(false); });
    Liga(BtnDep, [this] { BtnLojaClick(true); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnAj, [this] { BtnAjClick(); });
    Liga(BtnSetup, [this] { BtnSetupClick(); });
    Liga(BtnSair, [this] { close(); });
    LISTA_IMAGENS(this);
}

// The figures are computed again whenever the window is shown, so entries made at other
// workstations appear then. The adjust button follows the user's right at that moment.
void TFrmBal::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    MostraCtg();
    BtnAj->setEnabled(core::DireitoUsuario("ADMIN"));
}

void TFrmBal::MostraCtg()
{
    core::Ampulheta ampulheta;
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    // The state comes first, since the figures are computed from it.
    estado_ = LeEstadoBalanco(c, filial);
    figuras_ = CalculaFigurasBalanco(c, filial, estado_);
    // A stock-take without a start date shows a blank there, as an invalid date converts to an
    // empty text.
    DataCtg->setText(QStringLiteral("Início: ") + estado_.inicio.date().toString(QStringLiteral("dd/MM/yyyy"))
                     + QStringLiteral("   Contagem: ") + QString::number(estado_.folha));
    QString tipo = QStringLiteral("Tipo: Geral");
    if (estado_.tipo == 1) {
        // The query object belongs to the connection and is held by reference, so finish()
        // releases it once the name is read. A section that isn't found still shows its code, as
        // in "Seção: S1 - ".
        QSqlQuery& q = c.select(QStringLiteral("select nome from secao where codigo = ?"), {estado_.grupo});
        tipo = QStringLiteral("Seção: ") + estado_.grupo + QStringLiteral(" - ")
               + (q.next() ? q.value(0).toString().trimmed() : QString());
        q.finish();
    } else if (estado_.tipo == 2) {
        tipo = QStringLiteral("Fabr/Editora: ") + estado_.grupo + QStringLiteral(" - ")
               + Bib::NomeCliforn(estado_.grupo, QStringLiteral("F")).trimmed();
    }
    LblTipoBal->setText(tipo);
    mostraFiguras();
}

// Differences are stock minus count, so a stock of 6 against a count of 7 gives -1 and a positive
// value means that less was counted than is in stock. The total is the sum of both places, where
// opposite differences cancel out: 3 in the shop and -3 in the deposit show as 0.
void TFrmBal::mostraFiguras()
{
    const FigurasBalanco& f = figuras_;
    const qint64 est = f.estoqueLoja + f.estoqueDeposito, ct = f.contagemLoja + f.contagemDeposito;
    const std::pair<QLabel*, qint64> valores[] = {
        {EstLj, f.estoqueLoja},  {CtLj, f.contagemLoja},  {DifLj, f.estoqueLoja - f.contagemLoja},
        {EstDep, f.estoqueDeposito}, {CtDep, f.contagemDeposito}, {DifDep, f.estoqueDeposito - f.contagemDeposito},
        {EstTotal, est},         {CtTotal, ct},           {DifTotal, est - ct},
    };
    for (const auto& [painel, valor] : valores)
        painel->setText(figura(valor));
}

// Opens count entry for one place and adds what was entered to that place's figure without reading
// the database. With a stock of 12 and a count of 10, entering 3 makes the count 13 and the
// difference goes from 2 to -1.
void TFrmBal::BtnLojaClick(bool deposito)
{
    TFrmCtg f(this);
    if (deposito)
        f.LblProcesso->setText(QStringLiteral("Contagem do Depósito"));
    f.showModal();
    // The entries of this workstation; those of others show at the next computation.
    (deposito ? figuras_.contagemDeposito : figuras_.contagemLoja) += qint64(f.vQtde);
    mostraFiguras();
}

void TFrmBal::BtnSetupClick()
{
    AcaoBalanco acao;
    int tipo;
    QString grupo;
    {
        // The choices are copied out before the dialog is destroyed at the end of the block.
        // Unless it was closed with OK the method returns, so the three variables above are never
        // read unset.
        TFrmBalSetup d(estado_, this);
        if (d.showModal() != ui::mrOk)
            return;
        acao = d.acao();
        tipo = d.tipo();
        grupo = d.grupo();
    }
    // The actions that erase counts ask first, and an answer other than Yes leaves everything as
    // it was. Choosing a sheet to enter items on erases nothing and goes straight through.
    const auto confirma = [](const QString& texto) {
        return ui::ui().message(QStringLiteral("Atenção"), texto, ui::Icon::Warning, ui::Yes | ui::No) == ui::Yes;
    };
    if (acao == AcaoBalanco::ZeraContagem1 && !confirma(QStringLiteral("Você vai zerar a contagem 1. Confirma?")))
        return;
    if (acao == AcaoBalanco::ZeraContagem2 && !confirma(QStringLiteral("Você vai zerar a contagem 2. Confirma?")))
        return;
    if (acao == AcaoBalanco::NovoBalanco
        && !confirma(QStringLiteral("Você vai zerar as contagens\re iniciar um novo balanço. Confirma?")))
        return;
    AplicaSetupBalanco(DM->connection(), core::principal().vFilial, acao, tipo, grupo);
    // If the company dataset is open, it is reopened to pick up the new setup. Reopening loses the
    // current row, so locate returns to this branch. A closed dataset stays closed.
    if (DM->Empr.active()) {
        DM->Empr.close();
        DM->Empr.open();
        DM->Empr.locate(QStringLiteral("FILIAL"), core::principal().vFilial);
    }
    MostraCtg();
}

void TFrmBal::BtnAjClick()
{
    // The right is checked here as well, so the method doesn't rely on the button's state, which
    // was set when the window was shown.
    if (!core::DireitoUsuario("ADMIN"))
        return;
    TFrmAjBal f(this);
    f.showModal();
}

void TFrmBal::BtnImpClick()
{
    TFrmDifBal f(this);
    // The label already holds the type and group as text, so the report screen needs no lookup of
    // its own.
    f.LblTipoBal->setText(LblTipoBal->text());
    f.showModal();
}

} // namespace nvx::stock
