/*
 * Shows the products found in the shared dataset DM->LvEst and lets the user mark them, then puts
 * the marked ones into the order buffer or prints them. The grid is fed by a ListaProdutos model
 * over that dataset and drawn by a delegate, both created on the first showing. Marks are set
 * through the model, while Qtmarcados counts them for the label and stops inclusion and printing
 * when it is zero. Both of those run inside a guard that filters the dataset. The search can be
 * reopened from here and works on the same dataset.
 */
#include "catalog/tfrmcons.h"
#include "catalog/acoesproduto.h"
#include "platform/base/utf8.h"
#include "catalog/listaprodutos.h"
#include "catalog/tfrmpesq.h"
#include "catalog/tfrmrcons.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::DM;
using nvx::core::principal;
using nvx::core::CriaBotao;
using nvx::core::DireitoUsuario;

namespace {

// The marked rows of LvEst only, the grid frozen, for the scope of a walk or a print.
class SoMarcados {
public:
    // The controls are frozen before the filter goes on, so the grid does not follow the filtering
    // or the row moves of a walk. The filter is only switched here; its condition is not set.
    explicit SoMarcados(nvx::db::DataSet& lv) : lv_(lv)
    {
        lv_.disableControls();
        lv_.setFiltered(true);
    }
    ~SoMarcados() { termina(); }
    // May be called before the scope ends, when the full list is needed sooner. ativo_ makes a
    // second call, such as the destructor's, do nothing, so one disableControls is matched by
    // exactly one enableControls.
    void termina()
    {
        if (ativo_) {
            ativo_ = false;
            lv_.setFiltered(false);
            lv_.enableControls();
        }
    }

private:
    nvx::db::DataSet& lv_;
    bool ativo_ = true;
};

// Paints the four lines of each cell at their offsets, novelties in red on cream
// (cream only when the row is not selected), and the mark's picture.
class PintorLista : public QStyledItemDelegate {
public:
    PintorLista(ListaProdutos* lista, QObject* pai) : QStyledItemDelegate(pai), lista_(lista)
    {
        fonte_.setFamily(QStringLiteral("Arial"));
        fonte_.setPixelSize(13);
    }

    // Draws the whole cell itself, background included, since the base class's paint is not
    // called. save and restore keep one cell's pen, font and clipping from leaking into the next.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override
    {
        const bool selecionada = opt.state & QStyle::State_Selected;
        const bool nova = lista_->novidade(i.row());
        p->save();
        p->fillRect(opt.rect, selecionada ? opt.palette.highlight()
                              : nova      ? QBrush(ListaProdutos::corNovidade())
                                          : opt.palette.base());
        // For the text the priority is the reverse of the background's: novelty wins over
        // selection, so a selected novelty is red on the highlight colour.
        const QColor cor = nova ? QColor(Qt::red)
                                : (selecionada ? opt.palette.highlightedText().color() : opt.palette.text().color());
        if (i.column() == 3) {
            // Placed from the bottom of the cell: in a 60-pixel row the 16-pixel picture starts at
            // 40 and ends 4 pixels above the edge.
            if (lista_->marcado(i.row()))
                p->drawPixmap(opt.rect.left() + 10, opt.rect.top() + opt.rect.height() - 20,
                              nvx::core::glifo(9).pixmap(16, 16));
        } else {
            p->setFont(fonte_);
            const QFontMetrics fm(fonte_);
            p->setClipRect(opt.rect);
            for (const ListaProdutos::Peca& pc : lista_->pecas(i.row(), i.column())) {
                p->setPen(pc.vermelho ? QColor(Qt::red) : cor);
                // For a right-aligned piece esquerda is the right edge, so the text's width is
                // taken off: with esquerda at 80 and a text 30 wide, drawing starts at 50.
                const int x = pc.direita ? pc.esquerda - fm.horizontalAdvance(pc.texto) : pc.esquerda;
                // drawText takes the baseline, so the ascent is added to make topo the top of the
                // text.
                p->drawText(QPoint(opt.rect.left() + x, opt.rect.top() + pc.topo + fm.ascent()), pc.texto);
            }
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& i) const override
    {
        // The height is the one formShow gives the rows. A font 15 pixels high needs 45 + 15 + 2 =
        // 62; one 12 high needs 59 and is raised to 60.
        return {QStyledItemDelegate::sizeHint(opt, i).width(), alturaLinha()};
    }

    // Four lines, the last one starting 45 pixels down: tall enough for that line in
    // the font this display really draws (another family stands in for Arial where
    // it is missing), never less than the 60 pixels the list was drawn for.
    int alturaLinha() const { return qMax(60, 45 + QFontMetrics(fonte_).height() + 2); }
    // Wide enough for the 13 digits of an EAN/ISBN in the cell font.
    int larguraCodigos() const { return 3 + QFontMetrics(fonte_).horizontalAdvance(QStringLiteral("9999999999999")) + 4; }

private:
    ListaProdutos* lista_;
    QFont fonte_;
};

} // namespace

// Only the fixed parts are built here. The model waits for formShow because it depends on
// MostraLista, which the caller sets after construction.
TFrmCons::TFrmCons(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCons"));
    setWindowTitle(QStringLiteral("Livros Encontrados"));
    auto* lay = new QVBoxLayout(this);
    Grd = new QTableView(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para Marcar/Desmarcar o item"));
    Grd->installEventFilter(this);
    lay->addWidget(Grd, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Encontrados:"), this));
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    rodape->addWidget(LblQtde);
    rodape->addWidget(new QLabel(QStringLiteral("Marcados:"), this));
    LblQtMarcados = new QLabel(QStringLiteral("0"), this);
    LblQtMarcados->setObjectName(QStringLiteral("LblQtMarcados"));
    rodape->addWidget(LblQtMarcados);
    lay->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    BtnPesq = CriaBotao(this, "BtnPesq", "&Pesquisar", 0, "Volta para a tela de Pesquisa de Livros");
    BtnSair = CriaBotao(this, "BtnSair", "&Sair", 2);
    BtnIncluir = CriaBotao(this, "BtnIncluir", "&Incluir", 3, "Incluir os itens marcados num pedido/orçamento");
    BtnImprimir = CriaBotao(this, "BtnImprimir", "Imprimi&r", 7, "Imprime livros marcados");
    BtnMTodos = CriaBotao(this, "BtnMTodos", "&Marca todos", 6, "Marca/Desmarca todos os livros");
    BtnEstoque = CriaBotao(this, "BtnEstoque", "&Est Filiais", 4);
    BtnFicha = CriaBotao(this, "BtnFicha", "&Ficha", 0, "Mostra Ficha do Produto com Capa e sinopse");
    BtnEstFFExt = CriaBotao(this, "BtnEstFFExt", "E&st Fornec", 0, "Estoque de Fornecedores On Line");
    for (QPushButton* b : {BtnPesq, BtnIncluir, BtnMTodos, BtnImprimir, BtnEstoque, BtnFicha, BtnEstFFExt, BtnSair})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    BtnIncluir->setEnabled(DireitoUsuario("VCLI") || DireitoUsuario("RESERVA") || DireitoUsuario("ORC"));
    BtnEstFFExt->setVisible(principal().UsaEstFornecedor);

    connect(Grd, &QTableView::doubleClicked, this, [this] { GrdDblClick(); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    connect(BtnEstFFExt, &QPushButton::clicked, this, [this] { BtnEstFFExtClick(); });
    connect(BtnFicha, &QPushButton::clicked, this, [this] { BtnFichaClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { setModalResult(nvx::ui::mrCancel); });
    resize(900, 520);
}

TFrmCons::~TFrmCons() = default;

// The grid is set up once, on the first showing; later showings only refresh the counts. Changing
// MostraLista after that no longer affects the price column.
void TFrmCons::formShow()
{
    if (!modelo_) {
        modelo_ = new ListaProdutos(DM->LvEst, MostraLista ? QStringLiteral("LIST") : QStringLiteral("SELLPR"), this);
        Grd->setModel(modelo_);
        connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { listaRecarregada(); });
        auto* pintor = new PintorLista(modelo_, Grd);
        Grd->setItemDelegate(pintor);
        Grd->verticalHeader()->setMinimumSectionSize(1);
        Grd->verticalHeader()->setDefaultSectionSize(pintor->alturaLinha());
        Grd->verticalHeader()->hide();
        // Each column at least as wide as its caption, the codes column as its codes.
        auto largura = [this](int coluna, int minima) {
            // The caption gets 16 pixels of room: one 40 wide needs 56, which wins over a minimum
            // of 35 but not over 80.
            const QString titulo = modelo_->headerData(coluna, Qt::Horizontal).toString();
            const int cabecalho = Grd->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 16;
            return qMax(minima, cabecalho);
        };
        Grd->setColumnWidth(0, largura(0, qMax(90, pintor->larguraCodigos())));
        // A 640-pixel screen gets the small form and a narrower title column.
        const QScreen* tela = screen();
        const bool pequena = tela && tela->size().width() == 640;
        if (pequena)
            resize(638, 397);
        Grd->setColumnWidth(1, largura(1, pequena ? 390 : 601));
        Grd->setColumnWidth(2, largura(2, 80));
        Grd->setColumnWidth(3, largura(3, 35));
        if (modelo_->rowCount() > 0)
            Grd->selectRow(0);
    }
    listaRecarregada();
}

void TFrmCons::listaRecarregada()
{
    // Both the list and its count query must be open, and the query must have a row; otherwise the
    // count is 0.
    qtdeLista_ = DM->LvEst.active() && DM->qtlv.active() && !DM->qtlv.isEmpty()
                     ? DM->qtlv[QStringLiteral("qtde")].asInteger()
                     : 0;
    mostraQtde();
}

void TFrmCons::mostraQtde()
{
    // A count of zero leaves the label blank instead of showing 0.
    LblQtde->setText(qtdeLista_ == 0 ? QString() : nvx::formatMoney(qtdeLista_, 0));
    Qtmarcados = 0;
    LblQtMarcados->setText(QStringLiteral("0"));
}

// Without a current cell the first row stands in, so the buttons work before anything is clicked.
// Gives -1 when there is no model yet or no rows.
int TFrmCons::linhaAtual() const
{
    const QModelIndex i = Grd->currentIndex();
    return i.isValid() ? i.row() : (modelo_ && modelo_->rowCount() > 0 ? 0 : -1);
}

bool TFrmCons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grd && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Enter marks the row as a double click does. Returning true ends the key here, so the
        // table does not handle it as well.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GrdDblClick();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmCons::GrdDblClick()
{
    const int l = linhaAtual();
    if (!modelo_ || l < 0)
        return;
    // alterna tells the row's new state: from 2 marked, marking another gives 3 and unmarking it
    // gives 2 again.
    Qtmarcados += modelo_->alterna(l) ? 1 : -1;
    LblQtMarcados->setText(QString::number(Qtmarcados));
}

void TFrmCons::BtnMTodosClick()
{
    nvx::core::Ampulheta ampulheta;
    // The button's caption is the only record of which way the next click goes, so this text must
    // match the one set below and in BtnPesqClick to the letter.
    const bool marca = BtnMTodos->text() == QLatin1String("&Marca todos");
    modelo_->marcaTodos(marca);
    Qtmarcados = marca ? modelo_->linhas() : 0;
    BtnMTodos->setText(marca ? QStringLiteral("Des&marca") : QStringLiteral("&Marca todos"));
    LblQtMarcados->setText(QString::number(Qtmarcados));
    if (modelo_->rowCount() > 0)
        Grd->selectRow(0);
}

// Needs a marked product and a chosen operation before it walks the marked rows and adds each to
// the order. The form closes with mrOk only when the walk reaches the end.
void TFrmCons::BtnIncluirClick()
{
    if (Qtmarcados == 0) {
        nvx::ui::warning(QStringLiteral("Não existem produtos marcados para inclusão\rDê um clique duplo ou ENTER "
                                        "sobre os produtos desejados"));
        return;
    }
    if (!TFrmPesq::EscolheOperacao())
        return;
    nvx::db::DataSet& lv = DM->LvEst;
    // The filter has to be on before first(), so that the walk starts and stays on marked rows.
    SoMarcados marcados(lv);
    for (lv.first(); !lv.eof(); lv.next()) {
        const TFrmPesq::Inclusao r = TFrmPesq::IncluiProduto(lv, PesqDir ? QString() : vCF, true, PesqDir);
        if (r == TFrmPesq::Inclusao::SemPreco) {
            // The walk ends at this product; the list shows every found product again.
            marcados.termina();
            Grd->viewport()->update();
            return;
        }
        // The callback runs only for an item really included in order mode, and may be unset.
        // Other results just let the walk go on.
        if (r == TFrmPesq::Inclusao::Incluido && !PesqDir && aposIncluir)
            aposIncluir();
    }
    // Ended by hand so that LvEst is unfiltered and its controls live again before the form
    // reports its result to the caller.
    marcados.termina();
    DM->AuxPed.first();
    setModalResult(nvx::ui::mrOk);
}

void TFrmCons::BtnImprimirClick()
{
    if (Qtmarcados == 0) {
        nvx::ui::warning(QStringLiteral("Não existem produtos marcados para impressão\rDê um clique duplo ou ENTER "
                                        "sobre os produtos desejados"));
        return;
    }
    int copias = 1;
    // An empty name means no printer was chosen, and nothing is printed.
    const QString impressora = nvx::ui::ui().choosePrinter(QStringLiteral("Imprimir"), QString(), &copias);
    if (impressora.isEmpty())
        return;
    bool impresso;
    {
        nvx::core::Ampulheta ampulheta;
        // Built before the report and destroyed after it, so the report sees only marked rows from
        // start to end. The block also closes before the error message, which then appears with
        // the full list and the normal cursor.
        SoMarcados marcados(DM->LvEst);
        TFrmRCons rel(DM->LvEst, this);
        impresso = rel.QR.print(impressora, copias);
    }
    if (!impresso)
        nvx::ui::error(QStringLiteral("Não foi possível imprimir em ") + impressora + QLatin1Char('.'));
}

void TFrmCons::BtnPesqClick()
{
    {
        // The new search takes over this form's mode, vCF and callback, so products included from
        // it are treated as they are here. The block destroys the dialog before the list is looked
        // at again.
        TFrmPesq f(this);
        f.PesqDir = PesqDir;
        f.vCF = vCF;
        f.aposIncluir = aposIncluir;
        nvx::ui::ui().runModal(f);
    }
    // With LvEst left closed there are no rows to show, so this form closes too.
    if (!DM->LvEst.active()) {
        setModalResult(nvx::ui::mrCancel);
        return;
    }
    BtnMTodos->setText(QStringLiteral("&Marca todos"));
    mostraQtde();
}

void TFrmCons::BtnEstoqueClick()
{
    // The dataset is passed, not a row number, so its cursor must first be on the grid's row. The
    // next two methods depend on the same step.
    if (!posicionaLinhaAtual())
        return;
    MostraEstoqueFiliais(DM->LvEst, this);
}

void TFrmCons::BtnEstFFExtClick()
{
    if (!posicionaLinhaAtual())
        return;
    nvx::db::DataSet& lv = DM->LvEst;
    MostraEstoqueFornecedores(lv[QStringLiteral("NBOOK")].asString(), lv[QStringLiteral("ISBN1")].asString(),
                              lv[QStringLiteral("TITLE")].asString());
}

void TFrmCons::BtnFichaClick()
{
    // No product is passed, only the message, so the call relies on LvEst having just been moved
    // to the chosen row.
    if (posicionaLinhaAtual())
        MostraFicha(u8("Não foi possível acessar a internet ou a imagem/sinopse não foi encontrada."), this);
}

bool TFrmCons::posicionaLinhaAtual()
{
    const int l = linhaAtual();
    if (l < 0)
        return false;
    // Grid rows count from 0 and records from 1: row 4 is record 5.
    DM->LvEst.setRecNo(l + 1);
    return true;
}

} // namespace nvx::catalog
