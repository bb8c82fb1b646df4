/*
 * Lists the consigned products to be settled with one supplier and turns the chosen ones into a
 * symbolic return order. BtnFiltrarClick reads the criteria, has MontaAcerto compute the rows and
 * loads them into Lista, which the report, the product lookups and the return all read.
 * BtnDevSimbClick collects products and quantities from the marked rows or from an earlier return,
 * and IncluiItDevSimb spreads each quantity over the open consignment entries. Changing the start
 * date or the invoice number empties the list, so a filter has to be run again before a return can
 * be made.
 */
#include "orders/reservas/tfrmrepcsg.h"
#include "catalog/acoesproduto.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/acertoconsignacao.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/tfrmrrepcsg.h"
#include "core/bib/bib_datas.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

namespace {

// Shared by the mark-all button and the symbolic return, so both refuse a blank supplier in the
// same words.
const char* const kSelecioneFiltre = "Selecione e filtre o fornecedor antes de continuar";

} // namespace

// Builds the whole window in code and wires it at the end, once the widgets the handlers use
// exist. The early setText on DtLimite therefore does not reach esvazia, which needs Lista.
TFrmRepCsg::TFrmRepCsg(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmRepCsg"));
    setWindowTitle(u8("Pedido de Acerto de Consignação"));
    setProperty("HelpContext", 2074);
    resize(1000, 620);
    auto* v = new QVBoxLayout(this);
    v->addWidget(rotuloProcesso(this, "Pedido de Acerto de Consignação/Devolução Simbólica"));
    auto* g = new QGridLayout;
    EdtEdit = caixaRotulada(this, g, "EdtEdit", "Fornec:", 0);
    BtnEditora = core::CriaBotao(this, "BtnEditora", "&E", 5, "Selecione o fornecedor");
    g->addWidget(BtnEditora, 1, 1);
    LblEditora = core::CriaRotulo(this, "LblEditora", "Selecione um fornecedor para Filtrar");
    g->addWidget(LblEditora, 1, 2);
    DtLimite = caixaRotulada(this, g, "DtLimite", "Dt Início:", 3);
    // The default start is 183 days back, about half a year, counted from the date
    // fDataHoraServidor gives.
    DtLimite->setText(formatShortDate(principal().fDataHoraServidor->pegaData().addDays(-183)));
    NFConsig = caixaRotulada(this, g, "NFConsig", "NF Consignação:", 4);
    AcertoTotal = new QCheckBox(QStringLiteral("Pedir acerto total"), this);
    AcertoTotal->setObjectName(QStringLiteral("AcertoTotal"));
    g->addWidget(AcertoTotal, 0, 5);
    DesconsiderarFiliais = new QCheckBox(QStringLiteral("Desconsiderar estoque de filiais"), this);
    DesconsiderarFiliais->setObjectName(QStringLiteral("DesconsiderarFiliais"));
    g->addWidget(DesconsiderarFiliais, 1, 5);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    g->addWidget(BtnFiltrar, 1, 6);
    v->addLayout(g);
    auto* progresso = new QHBoxLayout;
    LblProgresso = core::CriaRotulo(this, "LblProgresso", "Processamento: ");
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    progresso->addWidget(LblProgresso);
    progresso->addWidget(Gauge, 1);
    // The progress line stays hidden except while a filter is running.
    LblProgresso->setVisible(false);
    Gauge->setVisible(false);
    v->addLayout(progresso);

    // The list is told which fields hold the mark and the quantity; the lambda supplies each row's
    // money value from VALOR, which BtnFiltrarClick fills in for every row.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("PED"), QStringLiteral("QTDE"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("VALOR")].asFloat(); });
    Lista->setLegendas(QStringLiteral("&Marca todos"), QStringLiteral("Des&marca"));
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    Lista->setColunas({C{QStringLiteral("NBOOK"), QStringLiteral("#Livro")}, C{QStringLiteral("FORNEC"), QStringLiteral("Fornec")},
                       C{QStringLiteral("TITLE"), u8("Descrição")}, C{QStringLiteral("PRUNIT"), u8("Preço"), F::Valor},
                       C{QStringLiteral("TCONSIG"), QStringLiteral("Total Csg"), F::Inteiro},
                       C{QStringLiteral("ESTMIN"), QStringLiteral("Csg"), F::Inteiro},
                       C{QStringLiteral("DISP"), QStringLiteral("Disp"), F::Inteiro},
                       C{QStringLiteral("EXAME"), QStringLiteral("Exa"), F::Inteiro},
                       C{QStringLiteral("EV"), QStringLiteral("Congr"), F::Inteiro},
                       C{QStringLiteral("DEVSIMB"), QStringLiteral("DevSimb"), F::Inteiro},
                       C{QStringLiteral("QTPED"), QStringLiteral("QtPed"), F::Inteiro},
                       C{QStringLiteral("QTDE"), QStringLiteral("Qtde"), F::Inteiro},
                       C{QStringLiteral("PED"), QStringLiteral("Ped")}});
    // The column sort, on the first ten columns.
    connect(Lista->Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        // These names follow the order of the first ten entries of setColunas, and the index comes
        // straight from the clicked column. Moving a column means moving its name here too. The
        // test on 10 keeps clicks on QtPed, Qtde and Ped from reading past the array.
        static const char* const campos[] = {"NBOOK", "FORNEC", "TITLE", "PRUNIT", "TCONSIG",
                                             "ESTMIN", "DISP", "EXAME", "EV", "DEVSIMB"};
        if (coluna < 10 && Lista->Lista.active()) {
            Lista->Lista.setIndexFieldNames(QString::fromLatin1(campos[coluna]));
            Lista->Lista.first();
        }
    });
    v->addWidget(Lista, 1);

    auto* rodape = new QHBoxLayout;
    BtnImp = core::CriaBotao(this, "BtnImp", "&Relatório", 7);
    BtnFichaLv = core::CriaBotao(this, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do produto");
    BtnEstoque = core::CriaBotao(this, "BtnEstoque", "Est &Filiais", 4, "Estoque por filial");
    rodape->addWidget(BtnImp);
    rodape->addWidget(BtnFichaLv);
    rodape->addWidget(BtnEstoque);
    rodape->addStretch(1);
    rodape->addWidget(core::CriaRotulo(this, "", "Ped Anterior:"));
    PedidoAnterior = new QLineEdit(this);
    PedidoAnterior->setObjectName(QStringLiteral("PedidoAnterior"));
    rodape->addWidget(PedidoAnterior);
    BtnDevSimb = core::CriaBotao(this, "BtnDevSimb", "&Dev Simbólica", 9);
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    rodape->addWidget(BtnDevSimb);
    rodape->addWidget(BtnSair);
    v->addLayout(rodape);
    // With autoDefault off, pressing Enter in one of the edit fields of a dialog does not trigger
    // one of these buttons.
    for (QPushButton* b : {BtnEditora, BtnFiltrar, BtnImp, BtnFichaLv, BtnEstoque, BtnDevSimb, BtnSair, Lista->BtnMTodos})
        b->setAutoDefault(false);

    Liga(BtnEditora, [this] { escolheFornecedor(this, EdtEdit, "BtnEditoraClick"); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnFichaLv, [this] { abreHistoricoProduto(Lista->Lista); });
    // The stock window works on the current row, so it opens only when the list is loaded and has
    // rows.
    Liga(BtnEstoque, [this] {
        if (Lista->Lista.active() && !Lista->Lista.isEmpty())
            catalog::MostraEstoqueFiliais(Lista->Lista, this);
    });
    Liga(BtnDevSimb, [this] { BtnDevSimbClick(); });
    // Marking every row asks for the supplier first, as the return does.
    QObject::disconnect(Lista->BtnMTodos, &QPushButton::clicked, Lista, nullptr);
    // The list's own handler for this button has just been disconnected, so alternaTodos is
    // reached through this check.
    Liga(Lista->BtnMTodos, [this] {
        if (EdtEdit->text().trimmed().isEmpty()) {
            ui::showMessage(u8(kSelecioneFiltre));
            EdtEdit->setFocus();
            return;
        }
        Lista->alternaTodos();
    });
    Liga(BtnSair, [this] { close(); });
    // The supplier lookup can fail while the user is typing, so it runs inside Protegido, unlike
    // the two handlers below, which only clear the list.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
    connect(DtLimite, &QLineEdit::textChanged, this, [this] { esvazia(); });
    connect(NFConsig, &QLineEdit::textChanged, this, [this] { esvazia(); });
}

TFrmRepCsg::~TFrmRepCsg() = default;

// AuxPed and vNPED are shared with the rest of the program, so closing the window leaves neither
// an open data set nor a current order number behind.
void TFrmRepCsg::formClose()
{
    DM->AuxPed.close();
    core::contexto().vNPED = 0;
}

// Removes the rows but keeps the data set open, and resets the totals with them so that no old sum
// stays on screen. The active() test covers calls made before the first filter.
void TFrmRepCsg::esvazia()
{
    if (Lista->Lista.active())
        Lista->Lista.emptyDataSet();
    Lista->zeraTotais();
}

// Shows the supplier's name once the code has six characters or more. AbreCliforn has to succeed
// first, because the name is then read from DM->CF; a shorter or unknown code blanks the label.
void TFrmRepCsg::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    LblEditora->setText(codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo) ? textoLinha(DM->CF, "NOME")
                                                                                            : QString());
}

// Runs in a fixed order: validate the input, clear the list, warn about pending returns, compute,
// then load. A bad date or invoice number returns before esvazia, so the rows already on screen
// survive a typing error.
void TFrmRepCsg::BtnFiltrarClick()
{
    const QString fornecedor = EdtEdit->text().trimmed();
    if (fornecedor.isEmpty())
        return;
    CriteriosAcerto k;
    k.fornecedor = fornecedor;
    k.filial = principal().vFilial;
    if (!Bib::TentaConverteData(DtLimite->text(), &k.desde)) {
        ui::showMessage(u8("Data inválida"));
        DtLimite->setFocus();
        return;
    }
    // A blank invoice field leaves nfConsig at its default. Text such as "12a", zero or a negative
    // number is refused rather than silently dropped from the criteria.
    if (const QString nf = NFConsig->text().trimmed(); !nf.isEmpty()) {
        bool ok = false;
        k.nfConsig = nf.toInt(&ok);
        if (!ok || k.nfConsig <= 0) {
            ui::showMessage(u8("Nota fiscal inválida"));
            NFConsig->setFocus();
            return;
        }
    }
    k.acertoTotal = AcertoTotal->isChecked();
    k.soFilial = DesconsiderarFiliais->isChecked();
    // From here on the old rows are gone; answering No to the question below leaves the list
    // empty.
    esvazia();
    db::Connection& c = DM->connection();
    // The map of quantities per product is used twice: it decides whether to ask the user, and it
    // goes to MontaAcerto so those items can be left out of the new settlement.
    const QHash<QString, int> devsimb = DevolucoesSimbolicasPendentes(c, k);
    if (!devsimb.isEmpty()
        && ui::ui().message(QStringLiteral("Atenção!"),
                            u8("Este fornecedor tem NF Devolução Simbólica pendente.\rAo pedir novo acerto, serão "
                               "desconsiderados os itens destas Notas. Continuar?"),
                            ui::Icon::Question, ui::Yes | ui::No, ui::No)
               != ui::Yes)
        return;
    LblProgresso->setVisible(true);
    Gauge->setVisible(true);
    ResultadoAcerto r;
    {
        core::Ampulheta ampulheta;
        r = MontaAcerto(c, k, devsimb);
    }
    // The maximum is kept at 1 or more because a QProgressBar with a range of 0 to 0 shows a busy
    // animation. With no rows the range is 0 to 1 and the bar is full; with 40 rows it is 0 to 40.
    // It is set after MontaAcerto returns, so it marks completion rather than progress.
    Gauge->setRange(0, std::max<int>(1, int(r.linhas.size())));
    Gauge->setValue(Gauge->maximum());
    LblProgresso->setText(QStringLiteral("Processamento: ") + formatMoney(r.linhas.size(), 0));
    // Each product with a stock error gets its own message, and a single one is enough to disable
    // the symbolic return below. The other rows are still loaded and can be reported.
    for (const QString& nbook : r.semEstoque) {
        ui::showMessage(QStringLiteral("Encontrado erro no estoque do produto ") + nbook
                        + QStringLiteral("\rFaça o recálculo deste produto antes de continuar"));
        semEstoque_ = true;
    }
    if (semEstoque_)
        BtnDevSimb->setEnabled(false);
    // The rows are first built in a temporary data set. Its field names are a contract with the
    // grid columns, the sort list, the report and the return, which look fields up by name, so a
    // renamed field has to change in all of them.
    db::MemDataSet rep;
    for (const auto& [nome, tipo, tam] : {std::tuple{"NBOOK", db::FieldType::String, 6},
                                          {"FORNEC", db::FieldType::String, 6},
                                          {"TITLE", db::FieldType::String, 200},
                                          {"PRUNIT", db::FieldType::Float, 0},
                                          {"TCONSIG", db::FieldType::Integer, 0},
                                          {"ESTMIN", db::FieldType::Integer, 0},
                                          {"DISP", db::FieldType::Integer, 0},
                                          {"EXAME", db::FieldType::Integer, 0},
                                          {"EV", db::FieldType::Integer, 0},
                                          {"DEVSIMB", db::FieldType::Integer, 0},
                                          {"QTPED", db::FieldType::Integer, 0},
                                          {"QTDE", db::FieldType::Integer, 0},
                                          {"VALOR", db::FieldType::Float, 0},
                                          {"PUBLISHER", db::FieldType::String, 6},
                                          {"DI", db::FieldType::String, 1},
                                          {"TPPROD", db::FieldType::String, 4},
                                          {"ISBN1", db::FieldType::String, 20},
                                          {"AUTHOR", db::FieldType::String, 1}})
        rep.addField(QString::fromLatin1(nome), tipo, tam);
    rep.createDataSet();
    for (const LinhaAcerto& l : r.linhas) {
        rep.append();
        rep[QStringLiteral("NBOOK")] = l.nbook;
        rep[QStringLiteral("FORNEC")] = l.fornec;
        rep[QStringLiteral("TITLE")] = l.titulo;
        rep[QStringLiteral("PRUNIT")] = l.prunit;
        rep[QStringLiteral("TCONSIG")] = l.tconsig;
        rep[QStringLiteral("ESTMIN")] = l.csg;
        rep[QStringLiteral("DISP")] = l.disp;
        rep[QStringLiteral("EXAME")] = l.exame;
        rep[QStringLiteral("EV")] = l.ev;
        rep[QStringLiteral("DEVSIMB")] = l.devsimb;
        rep[QStringLiteral("QTPED")] = l.qtped;
        rep[QStringLiteral("QTDE")] = l.qtde;
        // Row value used by the list's total: 3 copies at 20.00 give 60.00.
        rep[QStringLiteral("VALOR")] = l.qtde * l.prunit;
        rep[QStringLiteral("PUBLISHER")] = l.publisher;
        rep[QStringLiteral("DI")] = l.di;
        rep[QStringLiteral("TPPROD")] = l.tpprod;
        rep[QStringLiteral("ISBN1")] = l.isbn1;
        rep.post();
    }
    rep.first();
    Lista->carrega(rep);
    LblProgresso->setVisible(false);
    Gauge->setVisible(false);
    // Said only after the empty list is loaded and the progress line hidden, so the window is
    // already in its final state behind the message.
    if (r.linhas.isEmpty())
        ui::showMessage(u8("Não existem produtos consignados a serem acertados com este fornecedor"));
}

// Does nothing without rows. The report receives the list's own data set rather than a copy, so
// the cursor is put back on the first row after the preview.
void TFrmRepCsg::BtnImpClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || l.isEmpty())
        return;
    TFrmRRepCsg rel(l, windowTitle(), LblEditora->text(), this);
    rel.QRPreview();
    l.first();
}

// Adds one product to the return order, split over the consignment entries that still have an open
// quantity, lowest nreg first. It reads the supplier and invoice number from the screen again. The
// loop stops when the quantity or the entries run out, so one product can become several items,
// each tied to its own entry.
void TFrmRepCsg::IncluiItDevSimb(const QString& nbook, int qtde)
{
    db::Connection& c = DM->connection();
    const QString fornecedor = EdtEdit->text().trimmed();
    // Blank text converts to 0, which selects the branch without an invoice below. An edit to this
    // field empties the list, so the number here is the one the rows were filtered with.
    const int nf = NFConsig->text().trimmed().toInt();
    QVariantList v{fornecedor, principal().vFilial, nbook};
    // An entry is open when baixa is null or empty and part of the quantity is left: 10 received
    // with 4 written off gives 6. The column order matters, since the values are read by position
    // further down.
    QString sql = QStringLiteral(
        "select i.nreg, i.qtde - i.qtbaixa, i.prlista, i.prunit, i.desconto, h.op, h.nf, l.title, l.list, l.di, l.tpprod, "
        "l.isbn1, l.publisher from ctr h join movfor i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "where h.cliforn = ? and h.filial = ? and i.nbook = ? and coalesce(i.baixa, '') = '' and i.qtde > i.qtbaixa");
    if (nf > 0) {
        sql += QStringLiteral(" and h.nf = ?");
        v << nf;
    } else {
        // Without an invoice number, the entries are limited to operation '5'; with one, the
        // invoice alone decides and the operation is not tested.
        sql += QStringLiteral(" and h.op = '5'");
    }
    // Filled by position from the query, so the member order must match the braces below. They do
    // not follow the column order: list is column 8 and comes before title, column 7.
    struct Entrada {
        QVariant nreg, op, nfEntrada;
        int aberto;
        double prlista, prunit, desconto, list;
        QString title, di, tpprod, isbn1, publisher;
    };
    QList<Entrada> entradas;
    // All rows are copied and the query finished before the loop starts, because select returns a
    // reference to a query this method does not own and the loop makes further calls into Bib.
    QSqlQuery& q = c.select(sql + QStringLiteral(" order by i.nreg"), v);
    while (q.next())
        entradas.append({q.value(0), q.value(5), q.value(6), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                         q.value(4).toDouble(), q.value(8).toDouble(), q.value(7).toString().trimmed(),
                         q.value(9).toString().trimmed(), q.value(10).toString().trimmed(), q.value(11).toString().trimmed(),
                         q.value(12).toString().trimmed()});
    q.finish();
    const bool precoAtual = Bib::FlagEmpresa("ALTPRDEVFF");
    for (const Entrada& e : entradas) {
        if (qtde <= 0)
            break;
        // Takes what the entry can give, at most what is still needed. To return 5 with entries
        // open for 3 and 4, the first gives 3 and the second 2.
        const int n = std::min(e.aberto, qtde);
        qtde -= n;
        double prlista = e.prlista, prunit = e.prunit;
        // Stays unset unless a branch below assigns it, so "no discount stated" remains distinct
        // from a discount of 0.
        std::optional<double> desconto;
        if (e.prlista <= 0) {
            // Without the entry's list price: its unit price, no discount.
            desconto = 0.0;
        } else if (precoAtual) {
            // Reprices at today's list price while keeping the entry's ratio of unit to list
            // price: a list of 50 and a unit of 35, with a current list of 60, give 35 / 50 * 60 =
            // 42. The branch above has already taken entries with a list price of zero or less,
            // which keeps this division valid.
            prlista = e.list;
            prunit = e.prunit / e.prlista * e.list;
        } else if (e.desconto > 0) {
            desconto = e.desconto;
        }
        QString titulo = e.title;
        // A missing invoice number converts to 0, and the title then stays as it is. Otherwise the
        // title is cut to 50 characters before the invoice number and its issue date are added.
        const int nfEntrada = e.nfEntrada.toInt();
        if (nfEntrada > 0)
            titulo = titulo.left(50) + QStringLiteral(" NF ") + QString::number(nfEntrada) + QStringLiteral(" - ")
                     + Bib::DataEmissaoNF(QString::number(nfEntrada), fornecedor, QStringLiteral("E"));
        ItemNovo i{nbook, n, prlista, prunit, principal().vFilial, e.di, e.tpprod, titulo, Bib::ShortEditora(e.publisher),
                   e.isbn1.isEmpty() ? QVariant() : QVariant(e.isbn1)};
        // These three fields tie the new item to the entry it returns: its operation, its register
        // number and its invoice.
        i.opant = e.op;
        i.nregant = e.nreg;
        i.nfAnt = e.nfEntrada;
        i.desconto = desconto;
        IncluiItemNovo(i);
    }
}

// Works out what to return, then opens the order screen with it. An earlier order number takes
// precedence over the marks: with one given, the marked rows are not read. Either way the list
// must be loaded, because it supplies or caps the quantities.
void TFrmRepCsg::BtnDevSimbClick()
{
    const QString fornecedor = EdtEdit->text().trimmed();
    if (fornecedor.isEmpty()) {
        ui::showMessage(u8(kSelecioneFiltre));
        EdtEdit->setFocus();
        return;
    }
    db::MemDataSet& l = Lista->Lista;
    const QString anterior = PedidoAnterior->text().trimmed();
    // With a loaded list, either a marked quantity or an earlier order number is enough to go on;
    // with neither, the click has no effect.
    if (!l.active() || l.isEmpty() || (Lista->qtde() == 0 && anterior.isEmpty()))
        return;
    int npedAnterior = 0;
    if (!anterior.isEmpty()) {
        bool ok = false;
        npedAnterior = anterior.toInt(&ok);
        // The earlier order must belong to the same supplier and have op 'Q', the same code given
        // to DefineAuxCtr below. The conversion is tested first, so the query only runs with a
        // positive number.
        if (!ok || npedAnterior <= 0
            || DM->connection()
                       .scalar(QStringLiteral("select count(*) from ctr where nped = ? and cliforn = ? and op = 'Q'"),
                               {npedAnterior, fornecedor})
                       .toInt()
                   == 0) {
            ui::showMessage(u8("Pedido não corresponde a uma Devolução Simbólica anterior"));
            PedidoAnterior->setFocus();
            return;
        }
    }
    // What goes back: the earlier return's products still on the list, or the marked rows.
    QList<QPair<QString, int>> devolver;
    QStringList fora;
    QHash<QString, int> naLista;
    // Both loops move the list's cursor, so the attached controls are switched off to keep the
    // grid from following each step.
    l.disableControls();
    for (l.first(); !l.eof(); l.next())
        naLista[textoLinha(l, "NBOOK")] = l[QStringLiteral("QTDE")].asInteger();
    // The pass above left the cursor at the end, hence the new first(). Here the quantity is the
    // one shown in the list, not an earlier order's.
    if (npedAnterior == 0)
        for (l.first(); !l.eof(); l.next())
            if (Lista->marcada())
                devolver.append({textoLinha(l, "NBOOK"), l[QStringLiteral("QTDE")].asInteger()});
    l.enableControls();
    if (npedAnterior > 0) {
        QSqlQuery& q = DM->connection().select(
            QStringLiteral("select i.nbook, i.qtde, l.title from movfor i left join livros l on l.nbook = i.nbook "
                           "where i.nped = ? order by i.nreg"),
            {npedAnterior});
        while (q.next()) {
            const QString nbook = q.value(0).toString().trimmed();
            // The earlier quantity is taken without its sign and capped by the list: -8 before
            // with 5 on the list returns 5, and -3 with 5 returns 3. A product that is not on the
            // list is left out and named to the user.
            if (naLista.contains(nbook))
                devolver.append({nbook, std::min(std::abs(q.value(1).toInt()), naLista.value(nbook))});
            else
                fora << nbook + QStringLiteral(" - ") + q.value(2).toString().trimmed()
                            + u8("\rProduto não possui consignação pendente para devolução simbólica.");
        }
        q.finish();
    }
    // The messages wait until the query is finished, so no result set is held open while the user
    // reads them.
    for (const QString& m : fora)
        ui::showMessage(m);
    // The callback sets the header data and calls DefineAuxCtr before the items are added, and
    // only then refreshes the screen and its totals, so that both reflect the finished item list.
    // It captures local variables by reference and must not outlive this call.
    const sales::PedidoEntregue r = sales::EntregaPedido(
        this, {QStringLiteral("Dev S Csg"), QStringLiteral("FF"), QStringLiteral("S"), 0}, [&](sales::TelaPedido& tela) {
            tela.vDtEmissao = principal().fDataHoraServidor->pegaData();
            tela.vOrigemNF = QStringLiteral("Dev/Acerto");
            tela.vCF = fornecedor;
            sales::DefineAuxCtr(QStringLiteral("Q"), fornecedor, QStringLiteral("F"));
            for (const auto& [nbook, qtde] : devolver)
                IncluiItDevSimb(nbook, qtde);
            tela.ConfiguraTela();
            tela.MostraTotais();
        });
    // Once the order is recorded the quantities listed are out of date, so the list is emptied and
    // a new filter is needed. If it was not recorded, rows and marks stay for another attempt,
    // with the cursor back at the top.
    if (r.gravado)
        esvazia();
    else if (l.active())
        l.first();
}

} // namespace nvx::orders
