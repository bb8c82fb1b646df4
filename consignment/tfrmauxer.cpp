/*
 * Runs the window that lists pending rows of an exam, reservation or supplier list and moves the
 * picked ones into the open order's item buffer, DM->AuxPed. The kind in vER and the operation of
 * the open order screen decide which shared list in DM is used, so both must be set before Prepara
 * binds the grid to it. Double click, Enter, BtnOK and BtnTodos all end in Incluir, which checks
 * stock, works out prices, writes the item and then shrinks or removes the source row. The search
 * and filter boxes only move or narrow that same list, and the order screen can also run the pick
 * with the window hidden.
 */
#include "consignment/tfrmauxer.h"
#include "catalog/acoesproduto.h"
#include "catalog/tfrmcadlv.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/relatorios/tfrmrdev.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;
using nvx::u8;

// When set, BtnImpClick hands the finished report to this function instead of opening the preview.
// It is static, so one assignment serves all instances of the window.
std::function<void(core::TFrmModRel&)> TFrmAuxER::Apresenta;

namespace {

// The three lists need not share the same columns, so a missing field reads as empty text rather
// than failing.
QString textoAuxER(db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? f->asString().trimmed() : QString();
}

// A missing field reads as 0, so a test such as NF <= 0 treats a list without that column like a
// row without a value.
double valorAuxER(db::DataSet& ds, const char* campo)
{
    const db::Field* f = ds.findField(QString::fromLatin1(campo));
    return f ? f->asFloat() : 0.0;
}

QString dinheiroAuxER(double v)
{
    return formatMoney(v, 2);
}

// The unit price kept at the same discount over a new list price; a row without a list
// price keeps its unit price.
double mesmoDesconto(double prunit, double prlista, double novaLista)
{
    // For example, 80 over a list price of 100 becomes 96 when the new list price is 120. The test
    // on prlista also keeps the division away from zero.
    return prlista > 0 ? prunit / prlista * novaLista : prunit;
}

// Returns the value unchanged for "R$" or for an empty currency, and otherwise multiplies it by
// that currency's rate.
double emReais(const QString& moeda, double valor)
{
    return moeda == QLatin1String("R$") || moeda.isEmpty() ? valor : valor * Bib::CotacaoMoeda(moeda);
}

// The grid's columns: field, title, shown by default.
struct ColunaAuxER {
    const char* campo;
    const char* titulo;
};
// The order must match ColAuxER, because the code hides, sizes and replaces columns by those
// positions.
const ColunaAuxER kColunasAuxER[] = {{"dtped", "Data"},       {"NPED", "Número"},      {"NF", "Nota"},
                                     {"nbook", "Código"},     {"author", "Autor"},     {"title", "Título"},
                                     {"filial", "Fi"},        {"qtde", "Qtde"},        {"disp", "disp"},
                                     {"prlista", "Pr Lista"}, {"prunit", "Pr Unit"},   {"Desconto", "Desc%"}};
// Positions in kColunasAuxER, counted from 0. A column added or moved there needs the same change
// here.
enum ColAuxER { cData, cNum, cNota, cCod, cAutor, cTitulo, cFi, cQtde, cDisp, cLista, cUnit, cDesc };

} // namespace

TFrmAuxER::TFrmAuxER(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmAuxER"));
    setWindowTitle(QStringLiteral("Livros em Exame"));
    resize(900, 520);
    auto* v = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* h1 = new QHBoxLayout(Panel1);
    // Builds a labelled edit box inside Panel1 and adds it to the row, so the order of the calls
    // below is the order on screen.
    const auto caixa = [this, h1](const char* nome, const char* rotulo) {
        h1->addWidget(core::CriaRotulo(Panel1, "", rotulo));
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(QString::fromLatin1(nome));
        h1->addWidget(e);
        return e;
    };
    EdtCod = caixa("EdtCod", "Código");
    EdtAutor = caixa("EdtAutor", "Autor");
    EdtTit = caixa("EdtTit", "Título");
    BtnPesq = core::CriaBotao(Panel1, "BtnPesq", "&P", 5, "Pesquisa");
    h1->addWidget(BtnPesq);
    EdtPedido = caixa("EdtPedido", "Pedido");
    BtnFiltraPedido = core::CriaBotao(Panel1, "BtnFiltraPedido", "&F", 5, "Filtra pelo pedido");
    h1->addWidget(BtnFiltraPedido);
    EdtQtde = caixa("EdtQtde", "Qtde");
    v->addWidget(Panel1);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see Enter on the grid before the table does.
    Grid->installEventFilter(this);
    v->addWidget(Grid, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* h2 = new QHBoxLayout(Panel2);
    DevTrocaNF = new QCheckBox(u8("Devolução para Troca de Notas"), Panel2);
    DevTrocaNF->setObjectName(QStringLiteral("DevTrocaNF"));
    DevTrocaNF->setVisible(false);
    h2->addWidget(DevTrocaNF);
    h2->addStretch(1);
    BtnOK = core::CriaBotao(Panel2, "BtnOK", "&Incluir", 3);
    BtnTodos = core::CriaBotao(Panel2, "BtnTodos", "Inclui &Todos", 3);
    BtnImp = core::CriaBotao(Panel2, "BtnImp", "&Disponível", 7, "Produtos disponíveis para devolução");
    BtnEstoque = core::CriaBotao(Panel2, "BtnEstoque", "Est &Filiais", 4);
    BtnFichaLv = core::CriaBotao(Panel2, "BtnFichaLv", "&Histórico", 4);
    BtnSair = core::CriaBotao(Panel2, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BtnOK, BtnTodos, BtnImp, BtnEstoque, BtnFichaLv, BtnSair}) {
        // In a Qt dialog an auto-default button answers to Enter, which here belongs to the edit
        // boxes and the grid.
        b->setAutoDefault(false);
        h2->addWidget(b);
    }
    for (QPushButton* b : {BtnPesq, BtnFiltraPedido})
        b->setAutoDefault(false);
    for (QPushButton* b : {BtnImp, BtnEstoque, BtnFichaLv})
        b->setVisible(false);
    v->addWidget(Panel2);

    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnTodos, [this] { BtnTodosClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnFiltraPedido, [this] { BtnFiltraPedidoClick(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEstoque, [this] { BtnEstoqueClick(); });
    Liga(BtnFichaLv, [this] { BtnFichaLvClick(); });
    Liga(BtnSair, [this] { close(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    core::AoEnter(EdtPedido, [this] { BtnFiltraPedidoClick(); });
    core::AoEnter(EdtQtde, [this] { BtnOKClick(); });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Model rows count from 0 and record numbers from 1. The record must be moved first,
        // because GridIncluiClick works on the list's current row and not on the index.
        lista().setRecNo(i.row() + 1);
        core::Protegido([this] { GridIncluiClick(); });
    });
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        lista().setRecNo(i.row() + 1);
        AssumeQtde();
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { GridTitleClick(c); });
}

TFrmAuxER::~TFrmAuxER()
{
    // Detaches the view first, so that it no longer refers to the model while the child objects
    // are being destroyed.
    Grid->setModel(nullptr);
}

// The order's operation is tested before vER, so the order of these tests matters. Operation "3"
// gives the exam list whatever vER holds, while "2" gives it only with vER "E"; "2" with vER "R"
// falls through to the reservation list.
TFrmAuxER::Lista TFrmAuxER::qualLista() const
{
    const QString op = opPedido();
    if (op == QLatin1String("3") || op == QLatin1String("4") || op == QLatin1String("F") || op == QLatin1String("J")
        || ((op == QLatin1String("2") || op == QLatin1String("L")) && vER == QLatin1String("E")))
        return Lista::Exame;
    if (vER == QLatin1String("R") || vER == QLatin1String("P"))
        return Lista::Reserva;
    if (vER == QLatin1String("C") || vER == QLatin1String("6"))
        return Lista::Fornecedor;
    // Any other kind works on the list the order screen gave.
    return DtsAux == QLatin1String("AxReserva") ? Lista::Reserva
           : DtsAux == QLatin1String("AxDevFF") ? Lista::Fornecedor
                                                 : Lista::Exame;
}

// The choice is made again on each call and the result is a shared dataset of DM, not a copy.
// Edits, filters and cursor moves made here are therefore seen by everything else that uses that
// list.
db::MemDataSet& TFrmAuxER::lista() const
{
    switch (qualLista()) {
    case Lista::Reserva:
        return DM->AxReserva;
    case Lista::Fornecedor:
        return DM->AxDevFF;
    default:
        return DM->AxExame;
    }
}

QString TFrmAuxER::opPedido() const
{
    // Without an open order screen the operation is empty, which leaves the choice of list to vER
    // and DtsAux.
    const sales::TelaPedido* t = sales::TelaPedidoAberta();
    return t ? t->vOp : QString();
}

// Does its work once per instance. The show event calls it, and so do BtnOKClick and
// BtnTodosClick, which lets them run without the window ever being shown.
void TFrmAuxER::Prepara()
{
    if (preparado_)
        return;
    preparado_ = true;
    db::MemDataSet& l = lista();
    // Keeps the filter the list arrived with. It must be read before BtnFiltraPedidoClick runs
    // below, since that method replaces the filter and builds on this saved one.
    filtroBase_ = l.filter();
    if (!modelo_) {
        modelo_ = new db::DataSetModel(&l, this);
        QStringList campos, titulos;
        for (const ColunaAuxER& c : kColunasAuxER) {
            campos << QString::fromLatin1(c.campo);
            titulos << u8(c.titulo);
        }
        // A list without a discount column shows its list price there instead of nothing.
        if (!l.findField(QStringLiteral("Desconto")))
            campos[cDesc] = QStringLiteral("prlista");
        modelo_->setColumns(campos, titulos);
        Grid->setModel(modelo_);
        core::LarguraColunas(Grid);
    }
    mostraColunas();
    l.enableControls();
    l.first();
    // The first row's pending quantity, whatever the kind.
    EdtQtde->setText(l.active() && !l.isEmpty() ? QString::number(l[QStringLiteral("qtde")].asInteger()) : QString());
    // With an empty order box this reapplies the saved filter; with a number already in the box it
    // narrows the list from the start.
    BtnFiltraPedidoClick();
    EdtCod->setFocus();
}

// Hides the optional columns first, then brings some back by kind and by operation name. Later
// tests win: kind "P" hides cDisp, but the operation "Venda" shows it again.
void TFrmAuxER::mostraColunas()
{
    const QString nome = core::contexto().Op;
    for (int c : {cFi, cDisp, cLista, cUnit, cDesc})
        Grid->setColumnHidden(c, true);
    if (vER == QLatin1String("P")) {
        Grid->setColumnHidden(cNota, true);
        Grid->setColumnHidden(cDisp, true);
        Grid->setColumnHidden(cFi, false);
    } else if (vER == QLatin1String("R")) {
        Grid->setColumnHidden(cNota, true);
    }
    if (nome == QLatin1String("Venda") || nome == QLatin1String("Exame") || nome == u8("Transf.Saída")) {
        Grid->setColumnWidth(cTitulo, 320);
        Grid->setColumnHidden(cDisp, false);
    }
    if (nome == QLatin1String("Dev.Consig") || nome == QLatin1String("Dev.Compra"))
        for (int c : {cLista, cUnit, cDesc})
            Grid->setColumnHidden(c, false);
}

void TFrmAuxER::formShow()
{
    Prepara();
}

void TFrmAuxER::formClose()
{
    BtnFiltraPedidoClick();
}

// Proposes a quantity for the current row: the stock in "disp" for operations "7" and "8", the
// pending "qtde" for the others. An inactive or empty list clears the box.
void TFrmAuxER::AssumeQtde()
{
    db::MemDataSet& l = lista();
    if (!l.active() || l.isEmpty()) {
        EdtQtde->clear();
        return;
    }
    const QString op = opPedido();
    const bool disp = op == QLatin1String("7") || op == QLatin1String("8");
    EdtQtde->setText(QString::number(l[disp ? QStringLiteral("disp") : QStringLiteral("qtde")].asInteger()));
}

// Text that is not a whole number gives 0 and sets ok to false. Incluir passes no flag and relies
// on that 0 being refused by its own quantity check.
int TFrmAuxER::quantidadeDigitada(bool* ok) const
{
    return EdtQtde->text().trimmed().toInt(ok);
}

// Each call runs a query for one product in the current branch, so BtnImpClick costs one query per
// row of its list.
int TFrmAuxER::dispAtual(const QString& nbook) const
{
    // The stock as it is now in the branch, not as it was when the list was read.
    return DM->connection()
        .scalar(QStringLiteral("select disp from estoque where nbook = ? and filial = ?"), {nbook, core::principal().vFilial})
        .toInt();
}

void TFrmAuxER::fechaSeVazia()
{
    if (lista().isEmpty())
        close();
    else
        AssumeQtde();
}

// Takes the whole pending quantity of the current row. The quantity box is refreshed for display,
// but "Normal" makes Incluir ignore what is typed in it.
void TFrmAuxER::GridIncluiClick()
{
    db::MemDataSet& l = lista();
    if (!l.active() || l.isEmpty())
        return;
    AssumeQtde();
    if (l[QStringLiteral("qtde")].asInteger() <= 0)
        return;
    // Incluir sets this only when a reservation row creates a new item. Without the reset, a later
    // pick could repeat the warning of an earlier one.
    alterado_.clear();
    if (!Incluir(QStringLiteral("Normal")))
        return;
    fechaSeVazia();
    if (!alterado_.isEmpty())
        ui::warning(u8("Produto com alteração de preço:\r") + alterado_, QStringLiteral("Atenção!"));
}

// Takes the typed quantity of the current row, which may be only part of what is pending. Prepara
// comes first because a hidden run has had no show event.
void TFrmAuxER::BtnOKClick()
{
    Prepara();
    db::MemDataSet& l = lista();
    // The order screen's hidden run names the product in the code box.
    const QString codigo = EdtCod->text().trimmed();
    if (!isVisible() && !codigo.isEmpty())
        l.locate(QStringLiteral("nbook"), codigo);
    if (!l.active() || l.isEmpty())
        return;
    bool ok = false;
    const int q = quantidadeDigitada(&ok);
    // The upper limit is the pending quantity, checked before Incluir compares the same number
    // with the stock.
    if (ok && q > l[QStringLiteral("qtde")].asInteger()) {
        ui::showMessage(u8("A qtde baixada não pode ser maior que a qtde original"));
        return;
    }
    if (!ok || q <= 0) {
        ui::showMessage(u8("A quantidade não pode ser zerada ou negativa"));
        return;
    }
    alterado_.clear();
    if (!Incluir(QStringLiteral("Parcial")))
        return;
    // A hidden run neither closes the window nor overwrites the quantity box.
    if (isVisible())
        fechaSeVazia();
    if (!alterado_.isEmpty())
        ui::warning(u8("Produto com alteração de preço:\r") + alterado_, QStringLiteral("Atenção!"));
}

// Moves the list's current row into the order's items. "Parcial" takes the quantity from the box
// and any other tipo starts from the full pending quantity. True means the item was posted and the
// source row reduced or removed; false means a check or the user refused it, and callers rely on
// this to decide whether to move on.
bool TFrmAuxER::Incluir(const QString& tipo)
{
    db::MemDataSet& l = lista();
    sales::TelaPedido* tela = sales::TelaPedidoAberta();
    const Lista qual = qualLista();
    const QString op = opPedido();
    const QString nome = core::contexto().Op;
    const bool parcial = tipo == QLatin1String("Parcial");
    const bool troca = DevTrocaNF->isChecked();
    const QString nbook = textoAuxER(l, "nbook");
    const QString titulo = textoAuxER(l, "title");
    const QString autor = textoAuxER(l, "author");
    // Kept apart from q, which the stock rules below may lower, because the remainder of a partial
    // pick is worked out from it.
    const int pendente = l[QStringLiteral("qtde")].asInteger();
    int q = pendente;

    // 1. Stock.
    if (core::contexto().vES == QLatin1String("S")
        && (vER == QLatin1String("R") || (op != QLatin1String("2") && op != QLatin1String("L")))) {
        // Reached only when the context's vES is "S", and for operations "2" and "L" only with vER
        // "R". Other picks skip the stock query altogether.
        const int d = dispAtual(nbook);
        const QString prefixo = nbook + QLatin1Char(' ') + autor + QStringLiteral(" -  ") + titulo;
        // A supplier return is cut down to the stock instead of being refused: 10 pending with 6
        // in stock gives 6. Nothing in stock refuses the row, and the exchange check box lifts
        // both rules.
        if (vER == QLatin1String("C") && op == QLatin1String("7")) {
            if (d <= 0 && !troca) {
                ui::showMessage(nbook + QStringLiteral(" - ") + titulo + u8("\rProduto sem estoque disponível para devolução."));
                return false;
            }
            if (d < q && !troca)
                q = d;
        }
        // Leaves only what the stock does not cover: 10 pending with 4 in stock gives 6. Negative
        // stock counts as 0, so it cannot raise the quantity.
        if (op == QLatin1String("Q"))
            q -= qMax(d, 0);
        // A typed quantity replaces any reduction made above, so it still has to pass the stock
        // check that follows.
        if (parcial)
            q = quantidadeDigitada(nullptr);
        // Too little stock stops the pick unless the exchange box is ticked, the operation is "I"
        // or "Q", or the user holds the DEPFECHADO right.
        if (d < q && !troca && op != QLatin1String("I") && op != QLatin1String("Q") && !core::DireitoUsuario("DEPFECHADO")) {
            ui::showMessage(prefixo + u8("\rNão existe estoque disponível para atender esta operação"));
            return false;
        }
    } else if (parcial) {
        q = quantidadeDigitada(nullptr);
    }
    // Also catches operation "Q" with stock that covers everything, and a partial pick whose box
    // holds no number.
    if (q <= 0) {
        ui::showMessage(u8("A quantidade não pode ser zerada ou negativa"));
        return false;
    }
    // 2. An exam sold without its invoice.
    if (op == QLatin1String("L") && valorAuxER(l, "NF") <= 0
        && !ui::confirm(nbook + QLatin1Char(' ') + autor + QStringLiteral(" - ") + titulo
                            + u8("\rO Exame não possui Nota Fiscal. Continuar?"),
                        QStringLiteral("Atenção!")))
        return false;

    // 3 to 6. The item the row goes into and its prices, worked out before anything
    // changes, so that a refusal leaves the list and the buffer as they were.
    db::MemDataSet& item = DM->AuxPed;
    // The source row's nreg is stored in the item as NREGANT. Two partial picks from the same row
    // therefore add up in one item instead of creating two.
    const int nreg = l[QStringLiteral("nreg")].asInteger();
    // A successful locate leaves the item buffer on the matching item. The price reads and the
    // edit further down depend on that position.
    const bool existe = item.active() && item.locate(QStringLiteral("NREGANT"), nreg);
    const int nped = int(valorAuxER(l, "NPED"));
    const int nf = int(valorAuxER(l, "NF"));
    const double prlista = valorAuxER(l, "prlista");
    const double prunit = valorAuxER(l, "prunit");
    const QString moeda = textoAuxER(l, "moeda");
    double novaLista = prlista;
    double novoUnit = prunit;
    QString alterado;
    // Prices are worked out only when the item is new. A further pick from the same row keeps the
    // prices the item already has, even if they were changed since the first pick.
    if (!existe) {
        if (qual == Lista::Exame) {
            const double sellpr = valorAuxER(l, "sellpr");
            if ((op == QLatin1String("2") || op == QLatin1String("L")) && sellpr > prlista
                && !ui::confirm(nbook + QStringLiteral(" - ") + titulo + u8("\rO Preço de Lista atual: ") + dinheiroAuxER(sellpr)
                                    + u8(" é maior que o preço original: ") + dinheiroAuxER(prlista)
                                    + u8("\rManter o preço antigo?"),
                                QStringLiteral("Atenção"))) {
                // Reached when the user declines the old price. In R$, an original list price of
                // 50 and unit price of 40 with a current price of 60 become 60 and 48.
                novaLista = Bib::Arredonda(-2, emReais(moeda, sellpr));
                novoUnit = Bib::Arredonda(-2, mesmoDesconto(prunit, prlista, novaLista));
            } else if (nome == QLatin1String("Venda Cgr")) {
                // This operation takes the item at the full list price, with no discount.
                novoUnit = novaLista;
            }
        } else if (qual == Lista::Fornecedor) {
            // Supplier returns keep their original prices unless the operation is "7" and the
            // company record's ALTPRDEVFF is on. The list price then comes from "list" and the
            // discount is carried over.
            if (op == QLatin1String("7") && DM->Empr.active() && DM->Empr[QStringLiteral("ALTPRDEVFF")].asBoolean()) {
                novaLista = valorAuxER(l, "list");
                novoUnit = mesmoDesconto(prunit, prlista, novaLista);
            }
        } else if (op == QLatin1String("5") || op == QLatin1String("6")) {
            // Operations "5" and "6" use the "list" price converted to reais, without asking and
            // without comparing it with the old one.
            novaLista = Bib::Arredonda(-2, emReais(moeda, valorAuxER(l, "list")));
            novoUnit = mesmoDesconto(prunit, prlista, novaLista);
        } else {
            const double sellpr = valorAuxER(l, "sellpr");
            // An order with a non-zero vNSite keeps the reserved price, as does a row marked
            // travapr.
            const bool site = tela && tela->vNSite != 0;
            if (!site && (op == QLatin1String("2") || op == QLatin1String("I")) && sellpr > prlista
                && !l[QStringLiteral("travapr")].asBoolean()) {
                // The higher current price is applied without a question. The product code goes
                // into alterado instead, so that the user is told after the pick.
                novaLista = Bib::Arredonda(-2, sellpr);
                novoUnit = Bib::Arredonda(-2, mesmoDesconto(prunit, prlista, sellpr));
                alterado = nbook;
            } else {
                novaLista = Bib::Arredonda(-2, prlista);
            }
        }
    } else {
        novaLista = item[QStringLiteral("PRLISTA")].asFloat();
        novoUnit = item[QStringLiteral("PRUNIT")].asFloat();
    }
    // The text is cut to 50 characters before the invoice or order number is added, so a long
    // title cannot push that number out.
    QString descricao = Bib::MontaDescricao(autor, titulo, textoAuxER(l, "edition"), textoAuxER(l, "ano")).left(50);
    if (qual != Lista::Reserva && nf >= 1)
        descricao += QStringLiteral(" NF ") + QString::number(nf);
    else
        descricao += QStringLiteral(" Ped ") + QString::number(nped);
    // 7. A unit price above the list price is refused.
    if (novoUnit > novaLista + 1e-9) {
        // The 1e-9 margin in the test lets equal prices through when floating-point arithmetic
        // leaves a tiny difference. For an existing item the message shows its stored title.
        ui::error(nbook + QLatin1Char(' ') + (existe ? item[QStringLiteral("TITULO")].asString() : descricao)
                      + u8("\rO Preço Unitário não pode ser maior que o Preço de Lista"),
                  QStringLiteral("Atenção!"));
        return false;
    }

    // The pick, now that it is accepted.
    if (qual == Lista::Exame && op == QLatin1String("4"))
        sales::GravaCampoAuxCtr(QStringLiteral("Vendedor"), textoAuxER(l, "vendedor"), QStringLiteral("T"));
    vShortN = textoAuxER(l, "shortn");
    // A whole-row pick adds the pending quantity. Supplier operations "7" and "Q" use q instead,
    // because the stock rules may have changed it: 10 pending with 4 in stock adds 6 under "Q".
    int somado = parcial ? q : pendente;
    if (!parcial && qual == Lista::Fornecedor && (op == QLatin1String("7") || op == QLatin1String("Q")))
        somado = q;
    int qtdeAnterior = 0;
    double valorAnterior = 0, listaAnterior = 0;
    if (existe) {
        // The item's old figures must be read before the edit overwrites them, since the totals
        // are adjusted from them afterwards. For a new item they stay at zero.
        qtdeAnterior = item[QStringLiteral("QTDE")].asInteger();
        valorAnterior = item[QStringLiteral("VALOR")].asFloat();
        listaAnterior = qtdeAnterior * item[QStringLiteral("PRLISTA")].asFloat();
        item.edit();
    } else {
        item.append();
        item[QStringLiteral("NPED")] = 0;
        item[QStringLiteral("NBOOK")] = nbook;
        item[QStringLiteral("ISBN")] = l[QStringLiteral("isbn1")].value();
        item[QStringLiteral("OPANT")] = l[QStringLiteral("op")].value();
        item[QStringLiteral("NREGANT")] = nreg;
        // Items from exam and supplier lists remember the earlier invoice, while those from the
        // reservation list remember the branch.
        if (qual != Lista::Reserva)
            item[QStringLiteral("NF_ANT")] = nf;
        else
            item[QStringLiteral("FILIAL")] = l[QStringLiteral("filial")].value();
        item[QStringLiteral("TITULO")] = descricao;
        item[QStringLiteral("DI")] = l[QStringLiteral("di")].value();
        item[QStringLiteral("TPPROD")] = l[QStringLiteral("tpprod")].value();
        item[QStringLiteral("PRCUSTO")] = l[QStringLiteral("prcusto")].value();
        item[QStringLiteral("PRLISTA")] = novaLista;
        item[QStringLiteral("PRUNIT")] = novoUnit;
        item[QStringLiteral("ST")] = QStringLiteral("I");
        item[QStringLiteral("SHORTN")] = vShortN;
        // Starting at zero lets the sum below serve new and existing items alike.
        item[QStringLiteral("QTDE")] = 0;
    }
    const int qtde = item[QStringLiteral("QTDE")].asInteger() + somado;
    item[QStringLiteral("QTDE")] = qtde;
    item[QStringLiteral("DESCONTO")] = sales::DescontoItem(novaLista, novoUnit);
    // The value is worked out again from the total quantity rather than added to. A second pick of
    // 3 on an item of 2 at 10.00 gives 50.00.
    item[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * novoUnit);
    item.post();
    // Called after the post, so the buffer holds the new figures while the arguments carry the old
    // ones.
    sales::AjustaItemAuxCtr(qtdeAnterior, valorAnterior, listaAnterior);

    // Taking 4 of 10 leaves 6 pending on the row. When nothing remains, or for a whole-row pick,
    // the row leaves the list.
    if (parcial && pendente > q) {
        l.edit();
        l[QStringLiteral("qtde")] = pendente - q;
        l.post();
    } else {
        l.remove();
    }
    // alterado_ holds the product of the latest pick, for the single-row warnings, while
    // alterados_ gathers them for the one message at the end of BtnTodosClick.
    if (qual == Lista::Reserva && !existe) {
        alterado_ = alterado;
        if (!alterado.isEmpty())
            alterados_ << alterado;
    }
    // The pick also works without an order screen; only the totals and the save button are then
    // left alone.
    if (tela) {
        tela->MostraTotais();
        if (QWidget* gravar = tela->componente(QStringLiteral("BtnGravar")))
            gravar->setEnabled(true);
    }
    return true;
}

// Tries to include each row the current filter lets through. Refused rows stay in the list, and
// the window closes at the end even if some remain.
void TFrmAuxER::BtnTodosClick()
{
    Prepara();
    db::MemDataSet& l = lista();
    if (!l.active())
        return;
    core::Ampulheta ampulheta;
    const QString op = opPedido();
    l.first();
    if (!l.isEmpty() && op == QLatin1String("4") && qualLista() == Lista::Exame)
        sales::GravaCampoAuxCtr(QStringLiteral("Vendedor"), textoAuxER(l, "vendedor"), QStringLiteral("T"));
    const bool devolucao = op == QLatin1String("7") || op == QLatin1String("8");
    // Stops the grid from following each step while rows are removed and the cursor moves.
    l.disableControls();
    while (!l.eof()) {
        // The count shows whether Incluir removed the row. Removal already brings the next row
        // under the cursor, so next() is called only when the row stayed; otherwise a row would be
        // skipped, or a refused one would be tried forever.
        const int antes = l.recordCount();
        // Returns without stock are passed over quietly here, which avoids one message from
        // Incluir for each such product.
        if (devolucao && !DevTrocaNF->isChecked() && dispAtual(textoAuxER(l, "nbook")) <= 0) {
            l.next();
            continue;
        }
        if (!Incluir(QStringLiteral("Normal")) || l.recordCount() == antes)
            l.next();
    }
    l.enableControls();
    l.first();
    if (!alterados_.isEmpty())
        ui::warning(u8("Produtos com alteração de preço:\r") + alterados_.join(QLatin1Char(' ')), QStringLiteral("Atenção!"));
    close();
}

// Uses the first filled box in the order code, author, title. The list is sorted by the searched
// column first, so neighbouring matches appear together in the grid.
void TFrmAuxER::BtnPesqClick()
{
    db::MemDataSet& l = lista();
    const QString codigo = EdtCod->text().trimmed();
    const QString autor = EdtAutor->text().trimmed();
    const QString titulo = EdtTit->text().trimmed();
    const db::LocateOptions prefixo{false, true};
    if (!codigo.isEmpty()) {
        bool achou = false;
        // Up to six characters are looked up as nbook, anything longer as an ISBN.
        if (codigo.size() <= 6) {
            l.setIndexFieldNames(QStringLiteral("nbook"));
            achou = l.locate(QStringLiteral("nbook"), codigo, prefixo);
        } else {
            l.setIndexFieldNames(QStringLiteral("isbn1"));
            // A 13-character code is tried whole and then by its nine middle digits, since an
            // ISBN-10 lacks the 3-digit prefix and has another check digit. For 9781234567897 the
            // second search uses 123456789. Other lengths drop everything after the ninth
            // character, which removes the check digit of an ISBN-10.
            if (codigo.size() == 13)
                achou = l.locate(QStringLiteral("isbn1"), codigo) || l.locate(QStringLiteral("isbn1"), codigo.mid(3, 9), prefixo);
            else
                achou = l.locate(QStringLiteral("isbn1"), codigo.left(9), prefixo);
        }
        if (!achou) {
            // In the reservation list a code with no match may be another edition of a reserved
            // book, so the user is offered a replacement instead of a plain message.
            if (qualLista() == Lista::Reserva)
                ChTrocaItem();
            else
                ui::showMessage(u8("Código não localizado"));
            return;
        }
    } else if (!autor.isEmpty()) {
        l.setIndexFieldNames(QStringLiteral("author"));
        l.locate(QStringLiteral("author"), autor, prefixo);
    } else if (!titulo.isEmpty()) {
        l.setIndexFieldNames(QStringLiteral("title"));
        l.locate(QStringLiteral("title"), titulo, prefixo);
    }
    // The supplier list proposes the stock in "disp" and the others the pending quantity. With all
    // boxes empty, this simply refreshes the number for the current row.
    if (l.active() && !l.isEmpty())
        EdtQtde->setText(QString::number(
            l[qualLista() == Lista::Fornecedor ? QStringLiteral("disp") : QStringLiteral("qtde")].asInteger()));
    EdtQtde->setFocus();
}

// Replaces a reserved product with the one typed. The new product comes from the catalogue or is
// registered on the spot, the user picks the old one in TFrmSubstLv, the swap is recorded in
// DifPed, and then the list rows are rewritten. Backing out of any step before that leaves the
// reservation rows unchanged.
void TFrmAuxER::ChTrocaItem()
{
    if (vER != QLatin1String("R")) {
        ui::showMessage(u8("código não localizado"));
        return;
    }
    QString codigo = EdtCod->text().trimmed();
    if (Bib::PesquisaLivros(codigo, QString(), QString(), QStringLiteral("H"), false)) {
        db::DataSet& p = DM->PesqLv;
        p.first();
        codigo = textoAuxER(p, "nbook");
        EdtCod->setText(codigo);
        const QString edicao = textoAuxER(p, "edition");
        if (!ui::confirm(codigo + QLatin1Char(' ') + textoAuxER(p, "author") + QStringLiteral(" - ") + textoAuxER(p, "title")
                             + (edicao.isEmpty() ? QString() : QLatin1Char(' ') + edicao + QStringLiteral(" ed"))
                             + u8("\rNão existe pedido para este produto. Deseja substituir um item parecido (versão "
                                  "anterior etc)?"),
                         QStringLiteral("Atenção!")))
            return;
    } else {
        if (!ui::confirm(u8("Deseja cadastrar este produto\re substituir um ítem parecido(versão anterior etc)?"),
                         QStringLiteral("Atenção!")))
            return;
        catalog::TFrmCadLv cad(this);
        cad.SoIncluir = true;
        cad.showModal();
        // Leaving the registration form without a chosen product ends the exchange and returns to
        // the code box.
        if (!cad.Selecionado || cad.vNbook.isEmpty()) {
            EdtCod->setFocus();
            return;
        }
        codigo = cad.vNbook;
        EdtCod->setText(codigo);
    }
    sales::TelaPedido* tela = sales::TelaPedidoAberta();
    const QVariantMap troca = core::escolheEmTela(
        {QStringLiteral("TFrmSubstLv"),
         {{QString(), QStringLiteral("vNbook"), codigo}, {QString(), QStringLiteral("vCF"), tela ? tela->vCF : QString()}}},
        this, QStringLiteral("ChTrocaItem"));
    // An empty result means nothing was chosen. Otherwise the map carries the old code under
    // "antigo" and the new product's fields under their column names.
    if (troca.isEmpty())
        return;
    const QString antigo = troca.value(QStringLiteral("antigo")).toString();
    db::MemDataSet& l = lista();
    // The swap must be recorded before the loop below, which overwrites nbook and would leave no
    // row to find under the old code.
    if (l.locate(QStringLiteral("nbook"), antigo)) {
        db::Query& dif = DM->DifPed;
        if (!dif.active())
            dif.open();
        const QString novo = troca.value(QStringLiteral("nbook")).toString();
        // Writes a pair of records, "E" with the old product and "S" with the new one. Both carry
        // the same quantity, prices and nregant, which ties them to the same reservation row.
        for (const auto& [tipoDif, produto] : {std::pair{QStringLiteral("E"), antigo}, std::pair{QStringLiteral("S"), novo}}) {
            dif.append();
            dif[QStringLiteral("tipo")] = tipoDif;
            dif[QStringLiteral("nbook")] = produto;
            dif[QStringLiteral("qtde")] = l[QStringLiteral("qtde")].value();
            dif[QStringLiteral("nregant")] = l[QStringLiteral("nreg")].value();
            dif[QStringLiteral("PrlistaPed")] = l[QStringLiteral("prlista")].value();
            dif[QStringLiteral("PrUnitPed")] = l[QStringLiteral("prunit")].value();
            dif.post();
        }
    }
    l.disableControls();
    for (l.first(); !l.eof(); l.next()) {
        if (textoAuxER(l, "nbook") != antigo)
            continue;
        l.edit();
        // Only the fields that describe the book change. Quantity, prices and nreg stay, so a
        // later Incluir still links the item to the original row.
        for (const char* c : {"nbook", "author", "isbn1", "title", "publisher", "ano", "edition"})
            l[QString::fromLatin1(c)] = troca.value(QString::fromLatin1(c));
        l.post();
    }
    l.enableControls();
    l.first();
    DM->PesqLv.close();
    DM->LV.close();
}

// Narrows the list to one order on top of the filter it arrived with. An empty box restores that
// filter, and text that is not a number leaves the current one in place.
void TFrmAuxER::BtnFiltraPedidoClick()
{
    db::MemDataSet& l = lista();
    const QString texto = EdtPedido->text().trimmed();
    if (texto.isEmpty()) {
        l.setFilter(filtroBase_);
        l.setFiltered(!filtroBase_.isEmpty());
        return;
    }
    bool ok = false;
    const int nped = texto.toInt(&ok);
    if (!ok) {
        ui::showMessage(u8("Digite um código de pedido válido"));
        return;
    }
    const QString porPedido = QStringLiteral("nped=") + QString::number(nped);
    // The brackets keep an "or" inside the saved filter from mixing with the new condition. Order
    // 0123 over a filter "qtde>0" gives "(qtde>0) and (nped=123)".
    l.setFilter(filtroBase_.isEmpty() ? porPedido : QLatin1Char('(') + filtroBase_ + QStringLiteral(") and (") + porPedido + QLatin1Char(')'));
    l.setFiltered(true);
    l.first();
}

// Prints the products that can be returned. It works on the supplier list directly, whatever
// lista() would choose, and brings "disp" up to date before filtering on it.
void TFrmAuxER::BtnImpClick()
{
    db::MemDataSet& l = DM->AxDevFF;
    if (!l.active())
        return;
    // The stock of each product as it is now in the branch.
    l.disableControls();
    for (l.first(); !l.eof(); l.next()) {
        const int d = dispAtual(textoAuxER(l, "nbook"));
        if (d != l[QStringLiteral("disp")].asInteger()) {
            l.edit();
            l[QStringLiteral("disp")] = d;
            l.post();
        }
    }
    l.enableControls();
    // The filter and its on/off state are both saved, since the list may hold a filter text that
    // is not in use. They are put back once the report is done.
    const QString antes = l.filter();
    const bool filtrada = l.filtered();
    l.setFilter(antes.isEmpty() ? QStringLiteral("disp>0") : QLatin1Char('(') + antes + QStringLiteral(") and (disp>0)"));
    l.setFiltered(true);
    {
        // The inner block destroys the report before the filter is restored, so it does not
        // outlive the rows it was opened on.
        core::TFrmRDev r(this);
        r.QR.title = windowTitle();
        sales::TelaPedido* tela = sales::TelaPedidoAberta();
        // Without an order screen or its LblCliente label, the supplier line is printed with no
        // name.
        const auto* cliente = tela ? qobject_cast<QLabel*>(tela->componente(QStringLiteral("LblCliente"))) : nullptr;
        r.TitForn = QStringLiteral("Fornecedor: ") + (cliente ? cliente->text() : QString());
        if (Apresenta)
            Apresenta(r);
        else
            r.QRPreview();
    }
    l.setFilter(antes);
    l.setFiltered(filtrada);
    l.first();
}

void TFrmAuxER::BtnEstoqueClick()
{
    db::MemDataSet& l = lista();
    if (l.active() && !l.isEmpty())
        catalog::MostraEstoqueFiliais(l, this);
}

void TFrmAuxER::BtnFichaLvClick()
{
    db::MemDataSet& l = lista();
    if (!l.active() || l.isEmpty())
        return;
    // Opens the history screen with its code, author and title boxes already filled from the
    // current row.
    core::abreTela({QStringLiteral("TFrmFichaLv"),
                    {{QStringLiteral("EdtCod"), QStringLiteral("Text"), textoAuxER(l, "nbook")},
                     {QStringLiteral("EdtAutor"), QStringLiteral("Text"), textoAuxER(l, "author")},
                     {QStringLiteral("EdtTit"), QStringLiteral("Text"), textoAuxER(l, "title")}}},
                   QStringLiteral("BtnFichaLvClick"));
}

// Sorts the list by the field behind the clicked title. When the list has no "Desconto" field,
// that column is bound to prlista and so sorts by the list price.
void TFrmAuxER::GridTitleClick(int coluna)
{
    if (!modelo_ || coluna < 0 || coluna >= modelo_->columnCount())
        return;
    db::MemDataSet& l = lista();
    const int campo = modelo_->fieldIndex(coluna);
    if (campo >= 0)
        l.setIndexFieldNames(l.field(campo).name());
}

bool TFrmAuxER::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Grid && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Arrow keys move the grid's current row without moving the list's record, so the two
            // are matched here before the pick.
            if (Grid->currentIndex().isValid())
                lista().setRecNo(Grid->currentIndex().row() + 1);
            core::Protegido([this] { GridIncluiClick(); });
            // Marks the key as handled, so the table and the window do not act on the same Enter
            // again.
            return true;
        }
    }
    return TFrmBase::eventFilter(objeto, evento);
}

} // namespace nvx::consignment
