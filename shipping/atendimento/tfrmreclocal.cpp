/*
 * Lists the received items by stock location and prints them as text pages or as a graphic report.
 * The constructor opens AxRecLv and fills the two range labels; BtnVisClick creates a new run and
 * then repeats both steps. BtnImpClick picks the kind of output. Grid, text pages and report share
 * the one query and its cursor, so the printing code returns it to the first row afterwards.
 */
#include "shipping/atendimento/tfrmreclocal.h"
#include "core/bib/bib_textos.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/db/field.h"
#include "shipping/atendimento/saidaimpressao.h"
#include "shipping/atendimento/telarecebimento.h"
#include "shipping/atendimento/tfrmraxreclv.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::shipping::atendimento {

using core::DM;

// AxRecLv takes its connection from DM while the members are being initialised, so DM must already
// exist when this screen is created.
TFrmRecLocal::TFrmRecLocal(QWidget* parent) : TFrmModFiltro(parent), AxRecLv(&DM->connection())
{
    setObjectName(QStringLiteral("FrmRecLocal"));
    setWindowTitle(QStringLiteral("Recebimento por Localização"));
    LblProcesso->setText(QStringLiteral("Recebimento por Localização"));
    BtnVis->setText(QStringLiteral("&Novo Rel"));
    BtnVis->setToolTip(QStringLiteral("Criar novo Relatório"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblInicio", "Início:"), 0, 0);
    Inicio = core::CriaRotulo(corpo, "Inicio");
    g->addWidget(Inicio, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblFim", "Fim:"), 1, 0);
    Fim = core::CriaRotulo(corpo, "Fim");
    g->addWidget(Fim, 1, 1);
    // Fields and headings are matched by position, so a new column needs an entry at the same
    // place in both lists.
    DBGrid1 = core::CriaGradeLista(corpo, &AxRecLv,
                                   {QStringLiteral("LOCEST"), QStringLiteral("SHORTN"), QStringLiteral("NBOOK"),
                                    QStringLiteral("ISBN"), QStringLiteral("TITLE"), QStringLiteral("QTDE")},
                                   {QStringLiteral("Local"), QStringLiteral("Editora"), QStringLiteral("#Livro"),
                                    QStringLiteral("ISBN"), QStringLiteral("Descrição"), QStringLiteral("Qtde")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    g->addWidget(DBGrid1, 2, 0, 1, 2);
    g->setRowStretch(2, 1);
    // The cast is unchecked: the base form's layout has to be a QVBoxLayout. Position 0 puts the
    // body above what the base has already laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnImpClick(); });
    resize(760, 520);

    core::Ampulheta ampulheta;
    AbreRecebimentos(AxRecLv, QStringLiteral("a.locest, a.publisher, a.title"));
    core::LarguraColunas(DBGrid1);
    MostraFaixaRecebimento(Inicio, Fim);
}

TFrmRecLocal::~TFrmRecLocal() = default;

// When no new run is created the screen stays as it was. Otherwise the query is reopened with the
// constructor's sort order, which has to be kept equal in both places.
void TFrmRecLocal::BtnVisClick(QObject*)
{
    if (!NovoRelatorioRecebimentos(DestinoRecebimento::Estoque))
        return;
    AbreRecebimentos(AxRecLv, QStringLiteral("a.locest, a.publisher, a.title"));
    MostraFaixaRecebimento(Inicio, Fim);
}

QList<PaginaTexto> TFrmRecLocal::PaginasTexto(int l, int limite)
{
    ListaTexto lista;
    lista.titulo = QStringLiteral("Recebimento por Localizacao");
    lista.colunas = QStringLiteral("Local  Editora Pedido  Codigo ISBN           Descricao");
    // The heading fills l - 5 columns and the suffix " Qtde" takes the other 5, so for l = 80 it
    // ends at column 80.
    lista.larguraColunas = l - 5;
    lista.sufixoColunas = QStringLiteral(" Qtde");
    lista.limite = limite;
    lista.notaContinua = false;
    BlocoTexto b;
    int total = 0;
    const int t = std::max(0, l - 46);
    for (AxRecLv.first(); !AxRecLv.eof(); AxRecLv.next()) {
        const auto v = [this](const char* c) { return AxRecLv[QString::fromLatin1(c)].asString().trimmed(); };
        // Rows held for stock carry no customer order, so NPED is left blank; the field is still
        // padded to 8 to keep the later columns in line.
        const bool estoque = v("CLIFORN") == CodigoEstoque();
        const int qtde = AxRecLv[QStringLiteral("QTDE")].asInteger();
        b.itens << Esq(v("LOCEST"), 7) + Esq(v("SHORTN"), 8) + Esq(estoque ? QString() : v("NPED"), 8) +
                       Esq(v("NBOOK"), 7) + Esq(v("ISBN"), 14) +
                       Esq(Bib::RetiraAcentos(v("TITLE")).left(t), t) + Dir(QString::number(qtde), 5);
        total += qtde;
    }
    AxRecLv.first();
    const QString regra(std::max(0, l), QLatin1Char('-'));
    // The namespace has to be spelled out because the member of the same name hides the free
    // function. The total line is l wide: a label of l - 5 and a number of 5.
    return atendimento::PaginasTexto(
        CabecalhoDaEmpresa(l), lista, {b},
        {regra, Esq(QStringLiteral("Total de Itens:"), l - 5) + Dir(QString::number(total), 5), regra});
}

bool TFrmRecLocal::ImpMatricial()
{
    // The row count is copied for the first callback. The second builds the pages when it is given
    // the width and the line limit.
    const int linhas = AxRecLv.recordCount();
    return ImprimePaginasTexto(
        this, [linhas](posprinter::TFrmVisCupom& c) { c.DefinePagina(linhas); },
        [this](int largura, int limite) { return PaginasTexto(largura, limite); });
}

void TFrmRecLocal::BtnImpClick()
{
    // Tested before the printer question, so a closed or empty list ends the click without asking
    // anything.
    if (!AxRecLv.active() || AxRecLv.isEmpty())
        return;
    if (!ConfirmaImpressora(QStringLiteral("Impressão de Pedidos OK")))
        return;
    core::Ampulheta ampulheta;
    if (ImpressoraDeTexto()) {
        ImpMatricial();
        return;
    }
    TFrmRRecLocal r(AxRecLv, this);
    // Switched off before the report is shown, instead of lasting until the function returns. The
    // report is a local object, so whatever receives it must be done with it by then.
    ampulheta.desliga();
    MostraRelatorioRecebimento(r, windowTitle(), SaidaRelatorio);
    AxRecLv.first();
}

} // namespace nvx::shipping::atendimento
