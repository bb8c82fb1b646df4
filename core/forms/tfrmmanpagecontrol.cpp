/*
 * Builds a two-page registry window over one dataset and keeps its grid, search field and record
 * page in step. A button click runs a verb, the verb calls the TFrmManutencao version that changes
 * Tabela, and the page shown follows the outcome. The search moves the dataset cursor and the
 * dataset's notification moves the grid, while a click in the grid moves the cursor through the
 * selection model. The flag sincronizando_ keeps those two directions from feeding each other.
 */
#include "core/forms/tfrmmanpagecontrol.h"

#include "core/forms/componentes.h"

#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// The flat buttons of the list page, glyph above the caption.
constexpr int TopoBotoes = 4;

// The left positions passed by monta step by 81, the button width, so the buttons touch: 5, 86,
// 167 and on up to 491.
QToolButton* rapido(QWidget* parent, const char* nome, const char* texto, const char* dica, int tag, int left)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(u8(nome));
    b->setText(u8(texto));
    b->setToolTip(u8(dica));
    b->setProperty("Tag", tag);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(24, 24));
    b->setGeometry(left, TopoBotoes, 81, 49);
    return b;
}

QPushButton* botaoEdicao(QWidget* parent, const char* nome, const char* texto, const char* dica, int tag, int left)
{
    auto* b = new QPushButton(u8(texto), parent);
    b->setObjectName(u8(nome));
    b->setToolTip(u8(dica));
    b->setProperty("Tag", tag);
    // Auto-default would let a focused button take Enter for itself; with it off, the button
    // marked in monta stays the default.
    b->setAutoDefault(false);
    b->setGeometry(left, 8, 89, 25);
    return b;
}

QFrame* painel(QWidget* parent, const char* nome, int altura)
{
    auto* p = new QFrame(parent);
    p->setObjectName(u8(nome));
    p->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    p->setFixedHeight(altura);
    return p;
}

} // namespace

// The dataset stays the caller's. The base constructor throws on a null one, so monta runs only
// with a dataset in place.
TFrmManPageControl::TFrmManPageControl(db::DataSet* tabela, QWidget* parent)
    : TFrmManutencao(tabela, parent)
{
    monta();
}

TFrmManPageControl::TFrmManPageControl(std::unique_ptr<db::DataSet> tabela, QWidget* parent)
    : TFrmManutencao(std::move(tabela), parent)
{
    monta();
}

TFrmManPageControl::~TFrmManPageControl()
{
    // The grid lets go of Tabela before a dataset of the screen's own goes away.
    ouvinteGrade_.reset();
    // The model has no parent and the view does not own it, so it is detached and deleted here.
    // This body runs before the base destructor, after which a dataset owned by the screen is
    // freed.
    GrdManutencao->setModel(nullptr);
    delete modelo_;
}

// The order of steps matters: the grid gets its model before the selection signal is connected,
// because setModel creates the selection model. The last call to sincronizaGrade puts the grid on
// the row where an already open dataset stands.
void TFrmManPageControl::monta()
{
    setObjectName(QStringLiteral("FrmManPageControl"));
    resize(553, 347);

    PgcManutencao = new QStackedWidget(this);
    PgcManutencao->setObjectName(QStringLiteral("PgcManutencao"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(PgcManutencao);

    // List page.
    TbsLista = new QWidget(PgcManutencao);
    TbsLista->setObjectName(QStringLiteral("TbsLista"));
    PgcManutencao->addWidget(TbsLista);
    Painel = painel(TbsLista, "Painel", 89);
    BtnIncluir = rapido(Painel, "BtnIncluir", "&Incluir", "Inclusão de dados", 3, 5);
    BtnAlterar = rapido(Painel, "BtnAlterar", "&Alterar", "Alteração de dados", 8, 86);
    BtnExcluir = rapido(Painel, "BtnExcluir", "&Excluir", "Exclusão de dados", 1, 167);
    BtnVisualizar = rapido(Painel, "BtnVisualizar", "&Visualizar", "Visualização de dados", 4, 248);
    BtnSair = rapido(Painel, "BtnSair", "&Sair", "Volta para o menu principal", 2, 329);
    BtnSelecionar = rapido(Painel, "BtnSelecionar", "S&elecionar", "Seleciona ítem", 9, 410);
    BtnCancelar2 = rapido(Painel, "BtnCancelar2", "&Cancelar", "Cancela seleção", 10, 491);
    // Both picker buttons stay hidden until DefinirBotoes; GrdManutencaoDblClick reads this state
    // to know the mode.
    BtnSelecionar->hide();
    BtnCancelar2->hide();

    LbPesquisa = new QLabel(QStringLiteral("Pesquisa:"), Painel);
    LbPesquisa->setObjectName(QStringLiteral("LbPesquisa"));
    LbPesquisa->setGeometry(8, 62, 60, 16);
    EdtPesquisa = new QLineEdit(Painel);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setToolTip(u8("Digite o texto para pesquisa"));
    EdtPesquisa->setGeometry(70, 59, 300, 22);
    LbPesquisa->setBuddy(EdtPesquisa);
    // Lets eventFilter see each key before the edit does, so that Enter can be consumed and a key
    // dropped.
    EdtPesquisa->installEventFilter(this);

    GrdManutencao = new QTableView(TbsLista);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setToolTip(u8("Selecione o ítem ou dê um clique duplo para Alterar"));
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdManutencao->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdManutencao->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GrdManutencao->verticalHeader()->setVisible(true);
    modelo_ = new db::DataSetModel(Tabela());
    GrdManutencao->setModel(modelo_);
    LarguraColunas(GrdManutencao);

    auto* lista = new QVBoxLayout(TbsLista);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(0);
    lista->addWidget(Painel);
    lista->addWidget(GrdManutencao);

    // Record page: the derived screen places its controls between the title and Panel2.
    TbsFicha = new QWidget(PgcManutencao);
    TbsFicha->setObjectName(QStringLiteral("TbsFicha"));
    PgcManutencao->addWidget(TbsFicha);
    // The header is placed by position, outside the layout made below, so showEvent counts it
    // among the positioned controls.
    CriaCabecalhoProcesso(TbsFicha, 3, QStringLiteral("Processo"), BtnProcesso, LblProcesso);
    Panel2 = painel(TbsFicha, "Panel2", 41);
    BtnConfirmar = botaoEdicao(Panel2, "BtnConfirmar", "OK", "Confirma os dados digitados", 9, 148);
    BtnCancelar = botaoEdicao(Panel2, "BtnCancelar", "Cancelar", "Cancela os dados digitados", 10, 256);
    // Enter anywhere on the record page confirms; Esc cancels (keyPressEvent).
    BtnConfirmar->setDefault(true);
    auto* ficha = new QVBoxLayout(TbsFicha);
    ficha->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free height and holds Panel2 at the bottom, leaving the area above to
    // controls placed by position.
    ficha->addStretch();
    ficha->addWidget(Panel2);

    // The lambdas call virtual methods at click time, so a derived screen's override is the one
    // that runs.
    Liga(BtnIncluir, [this] { Incluir(); });
    Liga(BtnAlterar, [this] { Alterar(); });
    Liga(BtnExcluir, [this] { Excluir(); });
    Liga(BtnVisualizar, [this] { Visualizar(); });
    Liga(BtnSair, [this] { Sair(); });
    Liga(BtnSelecionar, [this] { Selecionar(); });
    Liga(BtnCancelar2, [this] { Sair(); });
    Liga(BtnConfirmar, [this] { Confirmar(); });
    Liga(BtnCancelar, [this] { Cancelar(); });

    // The search shows in upper case whatever is typed or pasted.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        // setText emits textChanged but not textEdited, so this handler is not entered again. It
        // also sends the cursor to the end, hence the saved position, without which typing in the
        // middle of the text would jump.
        const int pos = EdtPesquisa->cursorPosition();
        EdtPesquisa->setText(maiusculo);
        EdtPesquisa->setCursorPosition(pos);
    });
    // Unlike textEdited, textChanged also fires when code sets the text, so that starts a search
    // too.
    connect(EdtPesquisa, &QLineEdit::textChanged, this, [this] { Protegido([this] { EdtPesquisaChange(); }); });
    connect(GrdManutencao, &QTableView::doubleClicked, this,
            [this] { Protegido([this] { GrdManutencaoDblClick(); }); });

    // The grid's current row and Tabela's cursor are one: a click moves the cursor, a
    // move of the cursor (a search, a new row) moves the grid.
    connect(GrdManutencao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // Grid rows count from 0 and recNo from 1: a click on row 4 asks for record 5.
                // Nothing is done when the cursor is already there, when the grid is only
                // following the cursor, or while a row is being edited.
                db::DataSet* t = Tabela();
                if (sincronizando_ || !atual.isValid() || !t->active() || t->editing() || t->recNo() == atual.row() + 1)
                    return;
                Protegido([t, &atual] { t->setRecNo(atual.row() + 1); });
            });
    ouvinteGrade_ = std::make_unique<db::DataSetListener>(Tabela()->listen([this](db::DataSetChange mudanca, int) {
        if (mudanca != db::DataSetChange::RowsFetched)
            sincronizaGrade();
    }));
    // The derived screen choosing its columns resets the grid too.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { sincronizaGrade(); });

    LISTA_IMAGENS(this);
    MostraLista();
    sincronizaGrade();
}

// Moves the grid to the dataset's row, recNo 1 being grid row 0. A closed dataset gives -1, and
// that or a row the model does not hold leaves the grid alone. When the grid already stands on the
// row it returns early, so a click that moved the cursor does not scroll the view or select again.
void TFrmManPageControl::sincronizaGrade()
{
    db::DataSet* t = Tabela();
    const int linha = t->active() ? t->recNo() - 1 : -1;
    if (linha < 0 || linha >= modelo_->rowCount())
        return;
    const QModelIndex atual = GrdManutencao->currentIndex();
    if (atual.isValid() && atual.row() == linha)
        return;
    // setCurrentIndex emits currentRowChanged before it returns; the flag stops that handler from
    // calling setRecNo in answer.
    sincronizando_ = true;
    // Keeps the current column, so following the cursor does not shift the grid sideways to the
    // first one.
    const QModelIndex destino = modelo_->index(linha, atual.isValid() ? atual.column() : 0);
    GrdManutencao->selectionModel()->setCurrentIndex(
        destino, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    GrdManutencao->scrollTo(destino);
    sincronizando_ = false;
}

bool TFrmManPageControl::NaFicha() const
{
    return PgcManutencao->currentWidget() == TbsFicha;
}

void TFrmManPageControl::MostraLista()
{
    PgcManutencao->setCurrentWidget(TbsLista);
}

void TFrmManPageControl::MostraFicha()
{
    PgcManutencao->setCurrentWidget(TbsFicha);
}

// The page changes before the row is appended. On failure the list page comes back and the
// exception is rethrown, so an override that called this version stops too. The icon and title are
// set only once the append has succeeded.
void TFrmManPageControl::Incluir()
{
    MostraFicha();
    try {
        TFrmManutencao::Incluir();
        BtnProcesso->setIcon(BtnIncluir->icon());
        LblProcesso->setText(u8("Inclusão de Dados"));
    } catch (...) {
        MostraLista();
        throw;
    }
}

// Unlike Incluir, this swallows every exception, the Abort thrown by the base after its message
// included. The caller therefore sees a normal return on failure; an override can check NaFicha()
// before going on with its own steps.
void TFrmManPageControl::Alterar()
{
    MostraFicha();
    try {
        TFrmManutencao::Alterar();
        BtnProcesso->setIcon(BtnAlterar->icon());
        LblProcesso->setText(u8("Alteração de Dados"));
    } catch (...) {
        MostraLista();
    }
}

// Hiding BtnCancelar leaves OK as the way out and also turns off Esc, since keyPressEvent looks at
// that button. Confirmar and Cancelar show it again for the next insert or edit.
void TFrmManPageControl::Visualizar()
{
    TFrmManutencao::Visualizar();
    MostraFicha();
    BtnCancelar->hide();
    BtnProcesso->setIcon(BtnVisualizar->icon());
    LblProcesso->setText(u8("Visualização"));
}

// An exception from the base skips the page change, so the user can correct the data and try
// again. After Visualizar the dataset is not editing, so nothing is posted and this only returns
// to the list.
void TFrmManPageControl::Confirmar()
{
    TFrmManutencao::Confirmar();
    MostraLista();
    BtnCancelar->show();
}

void TFrmManPageControl::Cancelar()
{
    TFrmManutencao::Cancelar();
    MostraLista();
    BtnCancelar->show();
}

// The row needs no copy, because the cursor of Tabela follows the grid; the flag tells the caller
// that the window was not just closed.
void TFrmManPageControl::Selecionar()
{
    Selecionado = true;
    close();
}

// The two picker buttons move into the places of BtnAlterar and BtnExcluir, right after
// BtnIncluir, which ends at 5 + 81 = 86.
void TFrmManPageControl::DefinirBotoes(bool AbIncluir)
{
    BtnAlterar->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();
    BtnSair->hide();
    BtnSelecionar->move(86, TopoBotoes);
    BtnCancelar2->move(167, TopoBotoes);
    BtnSelecionar->show();
    BtnCancelar2->show();
    BtnIncluir->setEnabled(AbIncluir);
}

// isHidden reports the button's own hidden state, so the answer does not depend on whether the
// window or page is on screen.
void TFrmManPageControl::GrdManutencaoDblClick()
{
    if (!BtnSelecionar->isHidden())
        Selecionar();
    else
        Alterar();
}

// Does nothing when the dataset is closed, is editing, or has no field called `nome`; a screen
// without that field must override this to search. A match moves the cursor, and the listener then
// brings the grid along.
void TFrmManPageControl::EdtPesquisaChange()
{
    db::DataSet* t = Tabela();
    if (!t->active() || t->editing() || !t->findField(QStringLiteral("nome")))
        return;
    db::LocateOptions parcial;
    parcial.partialKey = true;
    t->locate(QStringLiteral("nome"), EdtPesquisa->text(), parcial);
}

void TFrmManPageControl::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13))
        GrdManutencaoDblClick();
}

bool TFrmManPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtPesquisa && event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // Both Enter keys are turned into character 13, so EdtPesquisaKeyPress has a single value
        // to test. Keys without a printable character, such as arrows and Backspace, skip it and
        // go straight to the edit.
        const QString texto = enter ? QStringLiteral("\r") : tecla->text();
        if (texto.size() == 1 && (enter || texto.at(0).isPrint())) {
            QChar key = texto.at(0);
            Protegido([this, &key] { EdtPesquisaKeyPress(key); });
            // Enter belongs to the search: it never reaches the record page's OK.
            return enter || key.isNull();
        }
    }
    return TFrmManutencao::eventFilter(watched, event);
}

// The screens give the search label their own caption ("Código/ISBN:"): it takes
// the width of its text, and the search field starts after it.
// The record page's controls placed by position keep their place: the window opens
// at least as large as they need, above the bottom panel.
void TFrmManPageControl::showEvent(QShowEvent* event)
{
    LbPesquisa->resize(LbPesquisa->sizeHint().width(), LbPesquisa->height());
    // With the label at x 8 and 90 wide, right() is 97 and the field starts at 100. At 60 wide the
    // result is 70, where the field already stands, and it is never moved left.
    const int inicio = LbPesquisa->geometry().right() + 3;
    if (EdtPesquisa->x() < inicio)
        EdtPesquisa->move(inicio, EdtPesquisa->y());
    QRect posicionados;
    // Only visible direct children outside the layout count; Panel2 is in the layout and its
    // height is added separately.
    for (QWidget* c : TbsFicha->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isHidden() && TbsFicha->layout()->indexOf(c) < 0)
            posicionados |= c->geometry();
    }
    // right() and bottom() are the last pixels inside, so adding 9 leaves a margin of 8: a control
    // at x 100 and 300 wide ends at 399 and asks for a width of 408. expandedTo only enlarges.
    // This comes before the base call, which centres the window by its size on the first show.
    if (!posicionados.isEmpty())
        resize(size().expandedTo(QSize(posicionados.right() + 9, posicionados.bottom() + 9 + Panel2->height())));
    TFrmManutencao::showEvent(event);
}

void TFrmManPageControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc is the record page's Cancel; elsewhere (the list page, the view) it does nothing.
        if (NaFicha() && !BtnCancelar->isHidden() && BtnCancelar->isEnabled())
            BtnCancelar->click();
        // Accepted even when nothing was cancelled, so Esc does not travel on to the base class.
        event->accept();
        return;
    }
    TFrmManutencao::keyPressEvent(event);
}

} // namespace nvx::core
