// The review screen's layout, the line's state and colours, the grid's order and the
// ways out.
#include "invoicing/xml_import/tfrmimpxml.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/tnfe.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::invoicing {

using core::DM;

namespace {

// Blue marks a registered product without an earlier link, red a line without a product, fuchsia a
// product registered more than once; linked lines are black.
const QColor kAzul(Qt::blue);
const QColor kVermelho(Qt::red);
const QColor kFucsia(0xFF, 0x00, 0xFF);

// The order must match the field list given to CriaGradeLista in the constructor: the painter, the
// column widths and the hidden columns go by these numbers, and GridTitleClick relies on the first
// five.
enum Coluna { cNbook, cIsbn, cTitulo, cQtde, cPrLista, cDesconto, cValor, cNreg, cConf };

// The screen whose handler the buffer's after-scroll event holds: a screen closing
// after another took the event over leaves the other's in place.
const TFrmImpXML* donoRolagem = nullptr;

} // namespace

// The grid's drawing: each row in the colour of its state (a linked row of the import
// screen left in the grid's black), texts left-aligned 3 pixels in, amounts and
// quantities right-aligned, and the check mark of a row conferred whole.
class PintorImpXML : public QStyledItemDelegate {
public:
    // The screen is also the delegate's parent, so Qt destroys the delegate with it and tela_
    // stays valid while the delegate exists.
    PintorImpXML(TFrmImpXML* tela) : QStyledItemDelegate(tela), tela_(tela) {}

    // Draws the whole cell itself: state colour first, then background, then the text aligned by
    // column. Values are read by view row through ValorLinha, not from the buffer's current row,
    // since painting must not move that row: a scroll would run InfItem.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // With the buffer closed there are no row values to derive a state from, so the default
        // drawing is used.
        if (!DM->AuxPed.active()) {
            QStyledItemDelegate::paint(p, opt, index);
            return;
        }
        const int r = index.row();
        const QString nbook = tela_->ValorLinha(r, "NBOOK").toString().trimmed();
        const int nregant = tela_->ValorLinha(r, "NREGANT").toInt();
        QColor cor(Qt::black);
        // Estado is asked only for rows that are unlinked, without a product or duplicated, unless
        // the screen paints linked rows too. A row with a product and NREGANT 15 thus stays black
        // here, while one with NREGANT 0 gets its state's colour.
        if (nregant == 0 || nbook.isEmpty() || nbook == QLatin1String("DUPLIC") || tela_->PintaVinculadas())
            cor = tela_->Estado(nbook, nregant, tela_->ValorLinha(r, "PRUNITANT").toDouble(),
                                tela_->ValorLinha(r, "STATUS").toInt())
                      .cor;
        const bool selecionada = opt.state & QStyle::State_Selected;
        p->save();
        p->fillRect(opt.rect, selecionada ? opt.palette.highlight() : opt.palette.base());
        // A selected row gives up its state colour for the palette's, to stay readable on the
        // highlight; the Legenda label still shows the state.
        p->setPen(selecionada ? opt.palette.highlightedText().color() : cor);
        const QRect area = opt.rect.adjusted(3, 0, -3, 0);
        const QVariant v = index.data();
        switch (index.column()) {
        case cPrLista:
        case cValor:
            p->drawText(area, Qt::AlignRight | Qt::AlignVCenter, formatMoney(v.toDouble(), 2));
            break;
        case cQtde:
        case cNreg:
            p->drawText(area, Qt::AlignRight | Qt::AlignVCenter, formatMoney(v.toDouble(), 0));
            break;
        case cDesconto:
            p->drawText(area, Qt::AlignRight | Qt::AlignVCenter, formatNumber(v.toDouble(), 2));
            break;
        case cConf:
            // The mark comes from comparing NREG with QTDE, not from the CONF column's own value:
            // 3 of 5 conferred leaves the cell blank, 5 of 5 draws the glyph.
            if (tela_->ValorLinha(r, "NREG").toInt() == tela_->ValorLinha(r, "QTDE").toInt())
                core::ImagemSN(0).paint(p, opt.rect, Qt::AlignCenter);
            break;
        default:
            p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, v.toString());
        }
        // Pairs with the save above, so the pen set for this cell does not carry over to the next
        // one drawn with the same painter.
        p->restore();
    }

private:
    TFrmImpXML* tela_;
};

// Builds the header, grid, line panel and check panel from top to bottom, renames the base's
// buttons, wires the events and last takes over the buffer's scroll event, once the labels InfItem
// writes to exist. What depends on vOP waits for formShow, because the caller sets it after
// construction.
TFrmImpXML::TFrmImpXML(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmImpXML"));
    setWindowTitle(QStringLiteral("Importação de NFe utilizando XML"));
    LblProcesso->setText(windowTitle());
    resize(900, 620);
    auto* tela = new QWidget(this);
    auto* corpo = new QVBoxLayout(tela);
    corpo->setContentsMargins(8, 36, 8, 0);
    auto* cab = new QWidget(tela);
    auto* g = new QGridLayout(cab);
    LblOperacao = core::CriaRotulo(cab, "LblOperacao");
    LblCliente = core::CriaRotulo(cab, "LblCliente");
    LblEndereco = core::CriaRotulo(cab, "LblEndereco");
    LblContato = core::CriaRotulo(cab, "LblContato");
    LblCGC = core::CriaRotulo(cab, "LblCGC");
    LblNF = core::CriaRotulo(cab, "LblNF");
    LblValorNF = core::CriaRotulo(cab, "LblValorNF");
    g->addWidget(LblOperacao, 0, 0);
    g->addWidget(LblNF, 0, 1);
    g->addWidget(LblValorNF, 0, 2);
    g->addWidget(LblCliente, 1, 0);
    g->addWidget(LblCGC, 1, 1);
    g->addWidget(LblEndereco, 2, 0);
    g->addWidget(LblContato, 2, 1);
    corpo->addWidget(cab);

    Grid = core::CriaGradeLista(tela, &DM->AuxPed,
                                {QStringLiteral("NBOOK"), QStringLiteral("ISBN"), QStringLiteral("TITULO"),
                                 QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                                 QStringLiteral("VALOR"), QStringLiteral("NREG"), QStringLiteral("CONF")},
                                {QStringLiteral("Código"), QStringLiteral("ISBN/Código"), QStringLiteral("Título"),
                                 QStringLiteral("Qtde"), QStringLiteral("Pr Lista"), QStringLiteral("Desc %"),
                                 QStringLiteral("Valor"), QStringLiteral("Qt Conf"), QStringLiteral("Conf")});
    Grid->setToolTip(QStringLiteral(
        "Clique 2 vezes para CADASTRAR o item selecionado, caso ele não conste no  cadastro de produtos."));
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->setItemDelegate(new PintorImpXML(this));
    Grid->setColumnWidth(cTitulo, 300);
    corpo->addWidget(Grid, 1);

    auto* linha = new QWidget(tela);
    linha->setObjectName(QStringLiteral("PainelLinha"));
    auto* gl = new QGridLayout(linha);
    LblInfAd = core::CriaRotulo(linha, "LblInfAd");
    LblDescricao = core::CriaRotulo(linha, "LblDescricao");
    Legenda = core::CriaRotulo(linha, "Legenda");
    gl->addWidget(core::CriaRotulo(linha, "Label7", "Inf XML:"), 0, 0);
    gl->addWidget(LblInfAd, 0, 1, 1, 3);
    gl->addWidget(LblDescricao, 1, 0, 1, 2);
    gl->addWidget(core::CriaRotulo(linha, "Label8", "Status:"), 1, 2);
    gl->addWidget(Legenda, 1, 3);
    corpo->addWidget(linha);

    PainelConf = new QFrame(tela);
    PainelConf->setObjectName(QStringLiteral("PainelConf"));
    auto* gc = new QGridLayout(PainelConf);
    EdtCod = new QLineEdit(PainelConf);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtTit = new QLineEdit(PainelConf);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtAutor = new QLineEdit(PainelConf);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::Maiusculas(e);
    EdtQtde = new QSpinBox(PainelConf);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // The minimum of 1 means BtnIncluirClick never gets a zero or negative quantity.
    EdtQtde->setRange(1, 999999);
    EdtQtde->setValue(1);
    BtnPesqProd = core::CriaBotao(PainelConf, "BtnPesqProd", "", 4);
    BtnIncluir = core::CriaBotao(PainelConf, "BtnIncluir", "&Incluir");
    gc->addWidget(core::CriaRotulo(PainelConf, "Label9", "Conferência"), 0, 0, 1, 6);
    gc->addWidget(core::CriaRotulo(PainelConf, "Label10", "#Código"), 1, 0);
    gc->addWidget(core::CriaRotulo(PainelConf, "Label11", "Título"), 1, 1);
    gc->addWidget(core::CriaRotulo(PainelConf, "Label12", "Autor"), 1, 2);
    gc->addWidget(core::CriaRotulo(PainelConf, "Label13", "Qtde"), 1, 4);
    gc->addWidget(EdtCod, 2, 0);
    gc->addWidget(EdtTit, 2, 1);
    gc->addWidget(EdtAutor, 2, 2);
    gc->addWidget(BtnPesqProd, 2, 3);
    gc->addWidget(EdtQtde, 2, 4);
    gc->addWidget(BtnIncluir, 2, 5);
    corpo->addWidget(PainelConf);
    // Stretch 1 lets this panel take the spare height; the cast relies on the base's layout being
    // a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, tela, 1);

    BtnVis->setText(QStringLiteral("&Cadastrar"));
    BtnImp->setText(QStringLiteral("&Importar"));
    BtnDiv = core::CriaBotao(Panel1, "BtnDiv", "&Dividir", 0, "Dividir caixas/pacotes em unidades");
    BtnPesq = core::CriaBotao(Panel1, "BtnPesq", "&Pesquisar", 4, "Pesquisar item no cadastro de produtos");
    BtnSubst = core::CriaBotao(Panel1, "BtnSubst", "&Substituir", 0, "Substituir versão de produto pedido");
    BtnSubst->setEnabled(false);
    // Buttons are 88 wide and 92 apart, leaving a gap of 4: they start at 252, 344, 436 and 528,
    // with the base's BtnSair moved to the end.
    int esquerda = 252;
    for (QPushButton* b : {BtnDiv, BtnPesq, BtnSubst, BtnSair}) {
        // An auto-default button in a dialog would answer Enter, which here belongs to the search
        // fields and the quantity.
        b->setAutoDefault(false);
        b->setGeometry(esquerda, 8, 88, 25);
        esquerda += 92;
    }

    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnDiv, [this] { BtnDivClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnSubst, [this] { BtnSubstClick(); });
    Liga(BtnPesqProd, [this] { BtnPesqProdClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqProdClick(); });
    // The signal comes both on Enter and when the focus leaves the box. The focus test lets only
    // Enter include the product, so tabbing away or clicking elsewhere confers nothing; the code
    // test keeps an empty panel from raising the "Selecione o produto" message.
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus() && !EdtCod->text().trimmed().isEmpty())
            BtnIncluirClick();
    });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // View rows count from 0 and record numbers from 1, so row 0 is record 1. The buffer is
        // moved first because GridDblClick works on its current row.
        DM->AuxPed.setRecNo(i.row() + 1);
        GridDblClick();
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { GridTitleClick(c); });

    // The line shown follows the buffer's current row for the screen's lifetime.
    rolagemAnterior_ = DM->AuxPed.afterScroll;
    // The handler captures this screen, so it must be taken out before the screen is destroyed;
    // removeRolagem does that. It replaces the earlier handler and does not call it.
    DM->AuxPed.afterScroll = [this](db::DataSet&) { InfItem(); };
    donoRolagem = this;
    instalado_ = true;
}

// Covers a screen destroyed without passing through formClose; after a normal close the call does
// nothing.
TFrmImpXML::~TFrmImpXML()
{
    removeRolagem();
}

// Called from both formClose and the destructor. instalado_ makes the second call harmless, and
// the owner test keeps this screen from overwriting a handler that another one has installed
// since.
void TFrmImpXML::removeRolagem()
{
    if (instalado_ && donoRolagem == this) {
        DM->AuxPed.afterScroll = rolagemAnterior_;
        donoRolagem = nullptr;
    }
    instalado_ = false;
}

// Takes a view row counted from 0. A column the buffer lacks gives an invalid QVariant, which
// callers read as 0 or an empty text, so a missing NREGANT counts as not linked.
QVariant TFrmImpXML::ValorLinha(int linha, const char* campo) const
{
    db::DataSet& ap = DM->AuxPed;
    const db::Field* f = ap.findField(QString::fromLatin1(campo));
    return f ? ap.valueAt(linha, f->index()) : QVariant();
}

bool TFrmImpXML::MostraConferencia() const
{
    return vOP != QLatin1String("M");
}

// Runs after the caller has set vOP, which decides whether the check panel and its two columns
// show. InfItem is called directly because the buffer may already stand on its row, with no scroll
// to come that would fill the labels.
void TFrmImpXML::formShow()
{
    if (!MostraConferencia()) {
        PainelConf->hide();
        Grid->setColumnHidden(cNreg, true);
        Grid->setColumnHidden(cConf, true);
        // The title column grows from 300 to 455 to take up the room of the two hidden columns.
        Grid->setColumnWidth(cTitulo, 455);
        Grid->setMinimumHeight(360);
    }
    InfItem();
}

// The pointer leads into the document's own item list, so it is good only while NFe lives and must
// not be kept or freed by callers.
const nfe::TDetCollectionItem* TFrmImpXML::itemAtual() const
{
    db::DataSet& ap = DM->AuxPed;
    if (!NFe || !ap.active() || ap.isEmpty())
        return nullptr;
    // NLINHA counts from 0 and belongs to the row, so the link to the XML item survives re-sorting
    // the grid. An index outside the list gives null, not an access past its end.
    const int n = ap[QStringLiteral("NLINHA")].asInteger();
    return n >= 0 && n < NFe->Det.Count() ? &NFe->Det.Items(n) : nullptr;
}

// The tests run in order and the first match wins. "DUPLIC" sits in the product code field, so it
// must be caught before the code is taken for a real product. The code must come already trimmed.
// Price and status have no part here; they are there for overriding screens.
TFrmImpXML::EstadoLinha TFrmImpXML::Estado(const QString& nbook, int nregant, double, int) const
{
    const bool b = vOP == QLatin1String("B");
    if (nbook == QLatin1String("DUPLIC"))
        return {QStringLiteral("Cadastro duplicado"), kFucsia, {}, {}};
    // Tested before the link, so a line without a product is shown as not found whatever its
    // NREGANT holds.
    if (nbook.isEmpty())
        return {QStringLiteral("Produto não encontrado"), kVermelho, {}, {}};
    if (nregant != 0)
        return {b ? QStringLiteral("Produto com NF anterior") : QStringLiteral("Produto com pedido"), QColor(Qt::black),
                {}, {}};
    return {b ? QStringLiteral("Produto sem NF anterior") : QStringLiteral("Produto sem pedido"), kAzul, {}, {}};
}

// Fills the line panel from the buffer's current row, on every scroll through the installed
// handler and once from formShow. An empty or closed buffer clears the three texts, so no details
// of a former row remain.
void TFrmImpXML::InfItem()
{
    db::DataSet& ap = DM->AuxPed;
    if (!ap.active() || ap.isEmpty()) {
        LblDescricao->clear();
        LblInfAd->clear();
        Legenda->clear();
        return;
    }
    const nfe::TDetCollectionItem* item = itemAtual();
    LblDescricao->setText(item ? item->Prod.xProd : QString());
    const EstadoLinha e = Estado(ap[QStringLiteral("NBOOK")].asString().trimmed(),
                                 ap[QStringLiteral("NREGANT")].asInteger(), ap[QStringLiteral("PRUNITANT")].asFloat(),
                                 ap[QStringLiteral("STATUS")].asInteger());
    // A state with its own text replaces the usual one, which joins the USUARIO column and the XML
    // item's additional information.
    if (e.infAd.isEmpty()) {
        LblInfAd->setText(ap[QStringLiteral("USUARIO")].asString().trimmed() + QLatin1Char(' ')
                          + (item ? item->infAdProd : QString()));
        // Resets the colour that an earlier row's state may have left on the label.
        LblInfAd->setStyleSheet(QString());
    } else {
        LblInfAd->setText(e.infAd);
        LblInfAd->setStyleSheet(QStringLiteral("color: %1").arg(e.corInfAd.name()));
    }
    Legenda->setText(e.legenda);
    // name() gives the colour as #rrggbb, so a duplicated line yields "color: #ff00ff".
    Legenda->setStyleSheet(QStringLiteral("color: %1").arg(e.cor.name()));
}

// Sorts the buffer itself, not just the view, then goes to its first row. Only the first five
// columns can be sorted by; a click on any later one, such as Desc % or Valor, is ignored.
void TFrmImpXML::GridTitleClick(int coluna)
{
    // Same order as Coluna: clicking column 2 sorts by TITULO.
    static const char* const campos[] = {"NBOOK", "ISBN", "TITULO", "QTDE", "PRLISTA"};
    if (coluna < 0 || coluna >= 5 || !DM->AuxPed.active())
        return;
    DM->AuxPed.setIndexFieldNames(QString::fromLatin1(campos[coluna]));
    DM->AuxPed.first();
}

// A duplicated line needs a choice among existing registrations, so it goes to the search; other
// lines, those without a code included, go to the registry.
void TFrmImpXML::GridDblClick()
{
    if (!DM->AuxPed.active() || DM->AuxPed.isEmpty())
        return;
    if (DM->AuxPed[QStringLiteral("NBOOK")].asString().trimmed() == QLatin1String("DUPLIC"))
        BtnPesqClick();
    else
        CadastraProduto();
}

// Goes through the virtual GridDblClick, so a screen that overrides the double click changes this
// button too.
void TFrmImpXML::BtnVisClick(QObject*)
{
    GridDblClick();
}

// BtnImpClick sets mrOk once the confirmation is through, so that way out closes without a
// question. Any other way out asks first, and only Yes lets the screen close.
bool TFrmImpXML::formCloseQuery()
{
    if (modalResult() == ui::mrOk)
        return true;
    return ui::ui().message(QStringLiteral("Atenção!"), QStringLiteral("Deseja abandonar os dados e sair?"),
                            ui::Icon::Question, ui::Yes | ui::No)
           == ui::Yes;
}

// Gives the scroll event back at once, since the closed screen's object may live on while the
// buffer is moved by others.
void TFrmImpXML::formClose()
{
    removeRolagem();
}

} // namespace nvx::invoicing
