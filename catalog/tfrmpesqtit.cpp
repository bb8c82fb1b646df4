/*
 * Draws the grid of products found by a search, held in DM->PesqLv, and turns the user's choice
 * into a modal result. The grid's current row and the dataset's current record are kept together,
 * so the buttons and whoever opened the form read the chosen product straight from PesqLv. Cell
 * text comes from one formatter, used by both the painting delegate and the public TextoCelula.
 * PesqLv has to be filled before the form is built, because the constructor selects its current
 * record.
 */
#include "catalog/tfrmpesqtit.h"

#include "catalog/acoesproduto.h"
#include "platform/base/utf8.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/datasetmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

namespace {

using nvx::core::DM;

// Reads by row number instead of moving the current record, which matters while painting because
// that record is the user's choice. An absent field gives an invalid QVariant, which later reads
// as empty text or 0.
QVariant valor(nvx::db::DataSet& ds, int linha, const QString& nome)
{
    const nvx::db::Field* f = ds.findField(nome);
    return f ? ds.valueAt(linha, f->index()) : QVariant();
}

// Takes the server's date when that object exists and falls back to the local clock otherwise.
QDate hoje()
{
    auto& p = nvx::core::principal();
    return p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
}

// The field name is compared in lower case, so "List" and "list" take the same branch. Status
// codes without a label give empty text.
QString textoLinha(const QString& nome, nvx::db::DataSet& ds, int linha)
{
    const QString n = nome.toLower();
    if (n == QLatin1String("statcd")) {
        const QString st = valor(ds, linha, QStringLiteral("statcd")).toString().trimmed();
        if (st == QLatin1String("X") || st == QLatin1String("D"))
            return QStringLiteral("Esg");
        if (st == QLatin1String("A"))
            return QStringLiteral("PreV");
        if (st == QLatin1String("U"))
            return QStringLiteral("Usad");
        if (st == QLatin1String("S"))
            return QStringLiteral("Semi");
        return {};
    }
    if (n == QLatin1String("disp")) {
        const double d = valor(ds, linha, QStringLiteral("disp")).toDouble();
        // Anything below one unit leaves the cell blank: 0, negative stock and 0.5 all show
        // nothing.
        return d < 1 ? QString() : nvx::formatMoney(d, 0);
    }
    if (n == QLatin1String("sellpr") || n == QLatin1String("list")) {
        const double v = valor(ds, linha, nome).toDouble();
        // The amount is converted from the row's own currency in "moeda" before formatting, so the
        // price cell depends on two fields.
        return nvx::formatMoney(Bib::ConverteMoeda(valor(ds, linha, QStringLiteral("moeda")).toString(), v), 2);
    }
    return valor(ds, linha, nome).toString();
}

// Paints the cells of the picker's grid: novelties in navy on cream, the status in
// red, availability and price at their fixed offsets.
class PintorPesqTit : public QStyledItemDelegate {
public:
    PintorPesqTit(nvx::db::DataSetModel* modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        auto& ds = *modelo_->dataSet();
        const int linha = index.row();
        const QString nome = ds.fieldNames().value(modelo_->fieldIndex(index.column()));
        const bool selecionada = opt.state & QStyle::State_Selected;
        // Novelty is judged from the row's "ano" whatever column is being painted, so the whole
        // line gets the same colours.
        const bool novidade =
            TfrmPesqTit::Novidade(valor(ds, linha, QStringLiteral("ano")).toString(), hoje());
        p->save();
        // Selection wins over the novelty background, but the navy text set below replaces the
        // highlighted text colour too, so a selected novelty is navy on the highlight.
        if (selecionada)
            p->fillRect(opt.rect, opt.palette.highlight());
        else if (novidade)
            p->fillRect(opt.rect, QColor(0xFF, 0xFB, 0xF0)); // cream
        else
            p->fillRect(opt.rect, opt.palette.base());
        QColor cor = selecionada ? opt.palette.highlightedText().color() : QColor(Qt::black);
        if (novidade)
            cor = QColor(0x00, 0x00, 0x80); // navy
        const QString texto = textoLinha(nome, ds, linha);
        const QFontMetrics fm(opt.font);
        const QRect r = opt.rect;
        // drawText with a point takes the baseline, hence the font's ascent added to a 2 pixel top
        // margin.
        const int topo = r.top() + 2 + fm.ascent();
        const QString n = nome.toLower();
        if (n == QLatin1String("statcd")) {
            p->setPen(Qt::red);
            p->drawText(r.left() + (texto == QLatin1String("Esg") ? 2 : 1), topo, texto);
            p->setPen(Qt::black);
        } else if (n == QLatin1String("disp")) {
            p->setPen(cor);
            // Right-aligns by subtracting the text width: the number ends 35 pixels from the
            // cell's left edge, inside the 39 pixel column.
            p->drawText(r.left() + 35 - fm.horizontalAdvance(texto), topo, texto);
        } else if (n == QLatin1String("sellpr") || n == QLatin1String("list")) {
            p->setPen(cor);
            // The width of "R$ " is subtracted though only the number is drawn, so the number ends
            // at 82 pixels less the width of that prefix.
            p->drawText(r.left() + 82 - fm.horizontalAdvance(QStringLiteral("R$ ") + texto), topo, texto);
        } else {
            p->setPen(cor);
            p->drawText(r.left() + 3, topo, texto);
        }
        p->restore();
    }

private:
    nvx::db::DataSetModel* modelo_;
};

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, int tag, const char* dica = nullptr)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setProperty("Tag", tag);
    // An auto-default button in a dialog takes over Enter when focused; turning this off leaves
    // Enter to the button marked as default.
    b->setAutoDefault(false);
    if (dica)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace

TfrmPesqTit::TfrmPesqTit(const QString& tipoNF, QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("TfrmPesqTit"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    resize(760, 380);

    Grd = new QTableView(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->verticalHeader()->hide();
    modelo_ = new nvx::db::DataSetModel(&DM->PesqLv, this);
    Grd->setModel(modelo_);
    // The view does not take ownership of a delegate, so the form is its parent and deletes it.
    Grd->setItemDelegate(new PintorPesqTit(modelo_, this));

    BtnOK = botao(this, "BtnOK", "&OK", 9);
    BtnOK->setDefault(true);
    BtnCancelar = botao(this, "BtnCancelar", "&Cancelar", 10);
    BtnEstoque = botao(this, "BtnEstoque", "Est &Filiais", 4, "Estoque detalhado por filial");
    BtnTodos = botao(this, "BtnTodos", "&Todos", 9);
    BtnFicha = botao(this, "BtnFicha", "&Ficha", 4, "Mostra Ficha do Produto com Capa e sinopse");
    BtnEstFFExt = botao(this, "BtnEstFFExt", "E&st Fornec", 4, "Estoque de Fornecedores On Line");

    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {BtnOK, BtnCancelar, BtnEstoque, BtnTodos, BtnFicha, BtnEstFFExt})
        botoes->addWidget(b);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grd);
    layout->addLayout(botoes);

    QObject::connect(BtnOK, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrOk); });
    QObject::connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
    QObject::connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    QObject::connect(Grd, &QTableView::doubleClicked, this, [this] { GrdDblClick(); });
    QObject::connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    QObject::connect(BtnEstFFExt, &QPushButton::clicked, this, [this] { BtnEstFFExtClick(); });
    QObject::connect(BtnFicha, &QPushButton::clicked, this, [this] { BtnFichaClick(); });
    // Connected after setModel, which gives the view a new selection model. Rows count from 0 and
    // records from 1, so row 4 moves PesqLv to record 5. The comparison avoids a needless move
    // when the record is already there.
    QObject::connect(Grd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [](const QModelIndex& atual) {
                         auto& ds = DM->PesqLv;
                         if (atual.isValid() && ds.active() && ds.recNo() != atual.row() + 1)
                             ds.setRecNo(atual.row() + 1);
                     });

    // Runs last because it uses the model, the grid and the buttons created above, and its row
    // selection goes through the handler just connected.
    FormCreate(tipoNF);
}

TfrmPesqTit::~TfrmPesqTit() = default;

// Sets up columns, widths and button visibility, then highlights the dataset's current record. The
// column order is relied on elsewhere: MostraPrecoLista replaces index 7, and index 8 is hidden.
void TfrmPesqTit::FormCreate(const QString& tipoNF)
{
    const bool outros = tipoNF == QLatin1String("Outros");
    modelo_->setColumns(
        {QStringLiteral("nbook"), QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("statcd"),
         QStringLiteral("edition"), QStringLiteral("shortn"), QStringLiteral("disp"), QStringLiteral("sellpr"),
         QStringLiteral("di")},
        {QStringLiteral("Código"), outros ? QStringLiteral("Grupo") : QStringLiteral("Autor"), QStringLiteral("Título"),
         QStringLiteral("St"), QStringLiteral("Ed"), outros ? QStringLiteral("Fornec") : QStringLiteral("Editora"),
         QStringLiteral("Disp"), QStringLiteral("Preço R$"), QStringLiteral("Tp")});
    // One width per visible column, in pixels; -1 leaves the code column at the grid's default.
    // The loop bound of 8 must match this array.
    const int larguras[] = {-1, 76, 364, 28, 28, 62, 39, 68};
    for (int c = 0; c < 8; ++c)
        if (larguras[c] > 0)
            Grd->setColumnWidth(c, larguras[c]);
    Grd->setColumnHidden(8, true);

    BtnEstoque->setVisible(true);
    BtnTodos->setVisible(false);
    BtnEstFFExt->setVisible(nvx::core::principal().UsaEstFornecedor);
    nvx::core::LISTA_IMAGENS(this);

    auto& ds = DM->PesqLv;
    // Record 3 selects row 2; the selection handler then finds record 3 already current and leaves
    // it.
    if (ds.active() && ds.recNo() > 0)
        Grd->selectRow(ds.recNo() - 1);
}

// Rebuilds the column lists from the model's present ones, changing only the field at index 7 and
// keeping its title. The lists are collected in full before setColumns replaces what they are read
// from. "List" still gets the currency conversion and price alignment, since the formatter and the
// delegate ignore case.
void TfrmPesqTit::MostraPrecoLista()
{
    QStringList campos;
    QStringList titulos;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        campos << (c == 7 ? QStringLiteral("List") : DM->PesqLv.fieldNames().value(modelo_->fieldIndex(c)));
        titulos << modelo_->headerData(c, Qt::Horizontal).toString();
    }
    modelo_->setColumns(campos, titulos);
    Grd->setColumnHidden(8, true);
}

// Converts the 1-based record number to a row; with no current record the result is empty.
QString TfrmPesqTit::TextoCelula(const QString& campo, nvx::db::DataSet& ds)
{
    return ds.recNo() > 0 ? textoLinha(campo, ds, ds.recNo() - 1) : QString();
}

// Text that is not a whole number, such as an empty year or "2024/25", is never a novelty. With
// `hoje` in 2025, "2025" and " 2026 " qualify and "2024" does not.
bool TfrmPesqTit::Novidade(const QString& ano, const QDate& hoje)
{
    bool ok = false;
    const int n = ano.trimmed().toInt(&ok);
    return ok && n >= hoje.year();
}

// The double-clicked row is already current by then, so accepting is enough to hand over the
// product.
void TfrmPesqTit::GrdDblClick()
{
    setModalResult(nvx::ui::mrOk);
}

void TfrmPesqTit::BtnEstoqueClick()
{
    if (DM->PesqLv.isEmpty())
        return;
    MostraEstoqueFiliais(DM->PesqLv, this);
}

// Passes the code, ISBN and title of the current record; an empty result has none to read, so it
// returns first.
void TfrmPesqTit::BtnEstFFExtClick()
{
    nvx::db::DataSet& ds = DM->PesqLv;
    if (ds.isEmpty())
        return;
    MostraEstoqueFornecedores(ds[QStringLiteral("nbook")].asString(), ds[QStringLiteral("isbn1")].asString(),
                              ds[QStringLiteral("title")].asString());
}

void TfrmPesqTit::BtnFichaClick()
{
    if (DM->PesqLv.isEmpty())
        return;
    // The card reads its product from LvEst, which then holds the row's product.
    AbreLvEstProduto(DM->PesqLv[QStringLiteral("nbook")].asString());
    // The picker's card keeps its empty status line.
    MostraFicha(u8("Não foi possível acessar a internet para obter imagem/sinopse."), this, nullptr, false);
}

void TfrmPesqTit::BtnTodosClick()
{
    // Set before the modal result, so the flag is already true when the caller sees OK.
    IncluirTodos = true;
    setModalResult(nvx::ui::mrOk);
}

} // namespace nvx::catalog
