/*
 * Builds the stock recalculation window and runs the rebuild the user picks there. The chosen mode
 * decides which fields are enabled, which products are collected and which routine is applied; the
 * lookup buttons check a code and show its details beforehand. `BtnOKClick` and `BtnListaClick`
 * both end in `executa`, which hands the product list to the engine and shows its progress. The
 * run happens on the window's own thread, and its callbacks process pending events so that the
 * window repaints and can be asked to stop. Two flags link these parts: `rodando_` blocks a second
 * run and the closing of the window, and `interromper_` carries the user's wish to stop to the
 * engine.
 */
#include "stock/recalculo/tfrmrsdlv.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/recalculo/produtosrecalculo.h"
#include "stock/recalculo/recalculosaldo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;
using core::principal;

namespace {

// The position in this array is the mode number. It is also the button id in the group, the index
// into `kPerguntas` and the value cast to `ModoRecalculo`, so an entry can't be moved or inserted
// without changing all of them.
const char* const kModos[] = {"&Livro",         "&Pedido",         "&Congresso", "&Reservas",  "C&onsignações",
                              "&Exames",        "Pe&didos Fornec", "&Fornecedor", "&Geral"};

const QString kAtencao = QStringLiteral("Atenção!");

// Takes the time through the database connection instead of the workstation's clock, so the start
// and end labels come from the same source.
QString horaServidor()
{
    return core::TDataHoraServidor(DM->connection()).pegaHora().toString(QStringLiteral("hh:mm:ss"));
}

// True for Yes alone; any other way of leaving the box counts as a refusal.
bool pergunta(const QString& texto)
{
    return ui::ui().message(kAtencao, texto, ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
}

// The question and the heading of each mode run over several products.
struct PerguntaModo {
    const char* pergunta;
    const char* perguntaLinks; // with "Refazer links" ticked; null: the same
    const char* titulo;        // null: "Recálculo Geral" stays
};

// Indexed by mode number, in the order of `kModos`. The first entry is empty because the single
// product mode returns from `BtnOKClick` before this table is read.
const PerguntaModo kPerguntas[] = {
    {nullptr, nullptr, nullptr},
    {"Você vai recalcular TODOS os Produtos deste pedido. Continuar?", nullptr, "Recalculando Pedido"},
    {"Você vai recalcular TODOS os Produtos deste congresso. Continuar?", nullptr, "Recalculando Congresso"},
    {"Você vai recalcular TODOS os Produtos que possuam RESERVA, um a um!\rEsta rotina só deve ser usada em casos "
     "extremos. Continuar?",
     nullptr, "Recalculando RESERVAS"},
    {"Você vai recalcular TODOS os Produtos que possuam CONSIGNAÇÃO DE FORNECEDOR, um a um!\rEsta rotina só deve ser "
     "usada em casos extremos. Continuar?",
     "Você vai recalcular TODOS os Produtos que possuam CONSIGNAÇÃO DE FORNECEDOR, um a um!\rTodas as amarrações de "
     "Acerto de consignação e Devolução Simbólica serão refeitas.\rEsta rotina só deve ser usada em casos extremos. "
     "Continuar?",
     "Recalculando CONSIGNAÇÕES"},
    {"Você vai recalcular TODOS os Produtos enviados em EXAME/Consignação ao Cliente, um a um!\rEsta rotina só deve ser "
     "usada em casos extremos. Continuar?",
     "Você vai recalcular TODOS os Produtos enviados em EXAME/Consignação ao Cliente, um a um!\rTodas as amarrações de "
     "Devolução e Venda de Exame serão refeitas.\rEsta rotina só deve ser usada em casos extremos. Continuar?",
     "Recalculando EXAMES"},
    {"Você vai recalcular TODOS os Produtos que possuam Pedidos ao Fornecedor, um a um!\rEsta rotina só deve ser usada "
     "em casos extremos. Continuar?",
     nullptr, "Recalculando Pedidos ao Fornecedor"},
    {"Você vai recalcular TODOS os Produtos deste Fornecedor, um a um!\rEsta rotina só deve ser usada em casos "
     "extremos. Continuar?",
     nullptr, "Recalculando Fornecedor"},
    {"Você vai recalcular TODOS os Produtos, um a um!\rEsta rotina só deve ser usada em casos extremos. Continuar?",
     nullptr, nullptr},
};

// The object name lets the field be found with `findChild`, and the hint is decoded as UTF-8
// because it contains accented letters. The parent widget owns the field.
QLineEdit* campo(QWidget* pai, const char* nome, const char* dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(QString::fromUtf8(dica));
    return e;
}

QDateEdit* campoData(QWidget* pai, const char* nome, const char* dica)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setToolTip(QString::fromUtf8(dica));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Returns the label so that the caller can keep those whose text changes later; for fixed captions
// the result is dropped and the parent still owns the label.
QLabel* rotulo(QWidget* pai, QGridLayout* g, int linha, int coluna, const char* nome, const char* texto)
{
    QLabel* l = core::CriaRotulo(pai, nome, texto);
    g->addWidget(l, linha, coluna);
    return l;
}

} // namespace

// Creates the widgets first, then connects them, and calls `FormCreate` last, because choosing the
// initial mode touches nearly all the fields. The widgets belong to their Qt parents, so the
// destructor has nothing to delete.
TFrmRSdLv::TFrmRSdLv(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRSdLv"));
    setWindowTitle(QStringLiteral("Recálculo de Saldo"));
    BtnOK->setText(QStringLiteral("&Recalcular"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    setFixedSize(560, 470);
    BtnOK->setGeometry(330, 8, 105, 25);
    BtnCancelar->setGeometry(445, 8, 105, 25);

    auto* corpo = new QWidget(this);
    auto* lay = new QVBoxLayout(corpo);
    TipoRec = new QGroupBox(QStringLiteral("Recalcular:"), corpo);
    TipoRec->setObjectName(QStringLiteral("TipoRec"));
    auto* gm = new QGridLayout(TipoRec);
    grupo_ = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(kModos[i]), TipoRec);
        b->setObjectName(QStringLiteral("TipoRec%1").arg(i));
        // The id given here is what `tipoRec()` returns later; without it the group would assign
        // numbers of its own.
        grupo_->addButton(b, i);
        // Fills the grid column by column, three to a column: mode 4 goes to row 4 % 3 = 1, column
        // 4 / 3 = 1.
        gm->addWidget(b, i % 3, i / 3);
    }
    lay->addWidget(TipoRec);

    auto* g = new QGridLayout;
    rotulo(corpo, g, 0, 0, "LblProduto", "Código:");
    NPRODUTO = campo(corpo, "NPRODUTO", "Informe o CÓDIGO do produto");
    core::Maiusculas(NPRODUTO);
    NPRODUTO->setMaxLength(6);
    g->addWidget(NPRODUTO, 0, 1);
    BtnPesq = core::CriaBotao(corpo, "BtnPesq", "...", 0, "Pesquisa Código");
    g->addWidget(BtnPesq, 0, 2);
    rotulo(corpo, g, 1, 0, "LblI", "ISBN:");
    LblISBN = rotulo(corpo, g, 1, 1, "LblISBN", "");
    rotulo(corpo, g, 1, 3, "LblA", "Autor:");
    LblAutor = rotulo(corpo, g, 1, 4, "LblAutor", "");
    rotulo(corpo, g, 2, 0, "LblT", "Título:");
    LblTitulo = rotulo(corpo, g, 2, 1, "LblTitulo", "");
    rotulo(corpo, g, 3, 0, "LblE", "Edição:");
    LblEdicao = rotulo(corpo, g, 3, 1, "LblEdicao", "");
    rotulo(corpo, g, 3, 3, "LblAn", "Ano:");
    LblAno = rotulo(corpo, g, 3, 4, "LblAno", "");
    rotulo(corpo, g, 3, 5, "LblV", "Valor:");
    LblValor = rotulo(corpo, g, 3, 6, "LblValor", "");

    rotulo(corpo, g, 4, 0, "LblPedido", "Pedido:");
    NPedido = campo(corpo, "NPedido", "Informe o nr do pedido");
    g->addWidget(NPedido, 4, 1);
    BtnPesqPed = core::CriaBotao(corpo, "BtnPesqPed", "...", 0, "Pesquisa Pedido");
    g->addWidget(BtnPesqPed, 4, 2);
    LblNome = rotulo(corpo, g, 4, 3, "LblNome", "");
    // One field serves both the congress and the supplier mode; `TipoRecClick` changes this
    // caption to match.
    LblCongr = rotulo(corpo, g, 5, 0, "LblCongr", "Congr");
    NCongr = campo(corpo, "NCongr", "Informe o congresso/fornecedor");
    core::Maiusculas(NCongr);
    g->addWidget(NCongr, 5, 1);
    BtnPesqCgr = core::CriaBotao(corpo, "BtnPesqCgr", "...", 0, "Pesquisa Congresso/Fornecedor");
    g->addWidget(BtnPesqCgr, 5, 2);
    LblCongresso = rotulo(corpo, g, 5, 3, "LblCongresso", "");

    LblDtLimite = rotulo(corpo, g, 6, 0, "LblDtLimite", " Início");
    DtLimite = campoData(corpo, "DtLimite", "Digite/Selecione a data inicial dos lançamento para recálculo");
    g->addWidget(DtLimite, 6, 1);
    LblDtFimMov = rotulo(corpo, g, 6, 3, "LblDtFimMov", "Fim");
    DtFimMov = campoData(corpo, "DtFimMov", "Digite/Selecione a data limite dos movimentos para recálculo");
    g->addWidget(DtFimMov, 6, 4);
    RefazerLink = new QCheckBox(QStringLiteral("Refazer links"), corpo);
    RefazerLink->setObjectName(QStringLiteral("RefazerLink"));
    g->addWidget(RefazerLink, 7, 0, 1, 2);
    ZerarTudo = new QCheckBox(QStringLiteral("Excluir posição atual e recalcular tudo"), corpo);
    ZerarTudo->setObjectName(QStringLiteral("ZerarTudo"));
    ZerarTudo->setToolTip(QStringLiteral("Marque para zerar tabela de estoque e recalcular todos os saldos da filial"));
    g->addWidget(ZerarTudo, 7, 2, 1, 4);
    lay->addLayout(g);

    Barra = new QProgressBar(corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    // A starting value for the empty bar; during a run the engine's progress reports set the
    // maximum.
    Barra->setMaximum(2000);
    Barra->setValue(0);
    lay->addWidget(Barra);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    lay->addWidget(Barra1);
    auto* gl = new QGridLayout;
    Inicio = rotulo(corpo, gl, 0, 0, "Inicio", "");
    LblQtde = rotulo(corpo, gl, 0, 1, "LblQtde", "");
    Qtde = rotulo(corpo, gl, 1, 0, "Qtde", "");
    Total = rotulo(corpo, gl, 1, 1, "Total", "");
    LblGeral = rotulo(corpo, gl, 2, 0, "LblGeral", "Recálculo Geral");
    LblRecLv = rotulo(corpo, gl, 2, 1, "LblRecLv", "");
    LblRotina = rotulo(corpo, gl, 3, 0, "LblRotina", "");
    // These describe a run, so they stay hidden until one starts; the total, the counter and the
    // heading appear for runs over a list.
    for (QLabel* l : {Inicio, Qtde, Total, LblGeral})
        l->setVisible(false);
    lay->addLayout(gl);
    BtnLista = core::CriaBotao(Panel1, "BtnLista", "&Lista TXT", 0, "Recalcula saldo dos produtos de um arquivo TXT");
    BtnLista->setGeometry(10, 8, 105, 25);
    // The cast is not checked: it relies on `TFrmPerg` having installed a QVBoxLayout. Position 0
    // puts the body ahead of what the base class added, and stretch 1 gives it the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnPesqPed, [this] { BtnPesqPedClick(); });
    Liga(BtnPesqCgr, [this] { BtnPesqCgrClick(); });
    Liga(BtnLista, [this] { BtnListaClick(); });
    // Enter in a field does the same as the lookup button beside it.
    core::AoEnter(NPRODUTO, [this] { BtnPesqClick(); });
    core::AoEnter(NPedido, [this] { BtnPesqPedClick(); });
    core::AoEnter(NCongr, [this] { BtnPesqCgrClick(); });
    // `idClicked` reports clicks by the user, not changes made with `setChecked`; this is why
    // `setTipoRec` calls the handler itself.
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int) { TipoRecClick(); });
    FormCreate();
}

TFrmRSdLv::~TFrmRSdLv() = default;

int TFrmRSdLv::tipoRec() const
{
    return grupo_->checkedId();
}

// A number without a button leaves the current choice as it is, and the fields are refreshed for
// that choice.
void TFrmRSdLv::setTipoRec(int modo)
{
    if (QAbstractButton* b = grupo_->button(modo))
        b->setChecked(true);
    TipoRecClick();
}

void TFrmRSdLv::FormCreate()
{
    // The date comes through the database connection, not from the workstation. It is the end
    // limit of every run by a user without the support right, since `DtFimMov` is disabled for
    // them.
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    DtLimite->setDate(hoje);
    DtFimMov->setDate(hoje);
    // The list file and the movement limit are the support staff's.
    const bool suporte = core::TemDireitoSuporte();
    BtnLista->setVisible(suporte);
    DtFimMov->setEnabled(suporte);
    LblDtFimMov->setEnabled(suporte);
    // Comes last and selects the single product mode, so that the fields match a mode from the
    // start.
    setTipoRec(0);
}

// Brings the fields in line with the chosen mode. Fields used by some modes are disabled, while
// the two check boxes are hidden outside their modes. A hidden box keeps its tick, so code that
// reads it has to look at the mode as well.
void TFrmRSdLv::TipoRecClick()
{
    const int m = tipoRec();
    const bool produto = m == 0 || m == 4 || m == 5;
    NPRODUTO->setEnabled(produto);
    BtnPesq->setEnabled(produto);
    NPedido->setEnabled(m == 1);
    BtnPesqPed->setEnabled(m == 1);
    NCongr->setEnabled(m == 2 || m == 7);
    BtnPesqCgr->setEnabled(m == 2 || m == 7);
    LblCongr->setText(m == 7 ? QStringLiteral("Fornec") : QStringLiteral("Congr"));
    DtLimite->setEnabled(m == 8);
    LblDtLimite->setEnabled(m == 8);
    ZerarTudo->setVisible(m == 8);
    RefazerLink->setVisible(m == 4 || m == 5);
    // The focus moves after the enabling above, because a disabled widget does not accept it.
    // Modes without an input field of their own go straight to the run button.
    if (produto)
        NPRODUTO->setFocus();
    else if (m == 1)
        NPedido->setFocus();
    else if (m == 2 || m == 7)
        NCongr->setFocus();
    else
        BtnOK->setFocus();
}

// Shows the details of the typed product so the user can confirm it before running. It changes
// nothing a run depends on: `BtnOKClick` checks the code again.
void TFrmRSdLv::BtnPesqClick()
{
    const QString codigo = NPRODUTO->text().trimmed();
    if (codigo.isEmpty())
        return;
    // Cleared before the query, so that a failed search does not leave the previous product's
    // details beside the new code.
    for (QLabel* l : {LblISBN, LblAutor, LblTitulo, LblEdicao, LblAno, LblValor})
        l->clear();
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select isbn1, author, title, edition, ano, sellpr from livros where nbook = ?"), {codigo});
    const bool achou = q.next();
    if (achou) {
        LblISBN->setText(q.value(0).toString());
        LblAutor->setText(q.value(1).toString());
        LblTitulo->setText(q.value(2).toString());
        LblEdicao->setText(q.value(3).toString());
        LblAno->setText(q.value(4).toString());
        // Formats the price the Brazilian way whatever the system locale is: 1234.5 becomes
        // "1.234,50".
        LblValor->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q.value(5).toDouble(), 'f', 2));
    }
    // The values have been copied into the labels by now, and the query is finished before a
    // message box can open, so no result set stays open while the user reads it.
    q.finish();
    if (!achou) {
        ui::showMessage(QStringLiteral("Código não encontrado!"), kAtencao);
        NPRODUTO->setFocus();
        return;
    }
    BtnOK->setFocus();
}

// Finds the order and notes in `TabelaPedido` which movement table holds its items; `BtnOKClick`
// refuses the order mode while that is empty.
void TFrmRSdLv::BtnPesqPedClick()
{
    bool ok = false;
    const qint64 nped = NPedido->text().trimmed().toLongLong(&ok);
    if (NPedido->text().trimmed().isEmpty())
        return;
    // Forgets the earlier result first, so that after a failed search the table of another order
    // can't be used for this one.
    TabelaPedido.clear();
    LblNome->clear();
    // A customer, then a supplier, then a branch operation of that number.
    const std::pair<const char*, const char*> tipos[] = {{"movcli", "C"}, {"movfor", "F"}, {"movfil", "X"}};
    for (const auto& [tabela, tipo] : tipos) {
        // Text that is not a number skips the queries and ends in the same "not found" message as
        // an unknown order.
        if (!ok)
            break;
        // A match needs both a party of the right type and at least one item in the table. An
        // order with a supplier and rows in movfor fails the movcli pass and is found in the
        // second. The table name is put in as text because a placeholder can't stand for one; it
        // comes from the fixed list above.
        QSqlQuery& q = DM->connection().select(
            QStringLiteral("select c.nped, c.vlped, f.nome from ctr c join cliforn f on f.codigo = c.cliforn and "
                           "f.tipo = ? where c.nped = ? and exists (select 1 from %1 m where m.nped = c.nped)")
                .arg(QLatin1String(tabela)),
            {QLatin1String(tipo), nped});
        const bool achou = q.next();
        // Copied before `finish()`, after which the query's values can no longer be read.
        const QString nome = achou ? q.value(2).toString() : QString();
        q.finish();
        if (achou) {
            TabelaPedido = QLatin1String(tabela);
            LblNome->setText(nome);
            BtnOK->setFocus();
            return;
        }
    }
    ui::showMessage(QStringLiteral("Nr de Pedido não encontrado!"), kAtencao);
    NPedido->setFocus();
}

// Looks the code up as a congress or as a supplier, depending on the mode, since both share one
// field. A congress is a customer with a record of op 'E' in the current branch; a supplier needs
// only its own register entry.
void TFrmRSdLv::BtnPesqCgrClick()
{
    const QString codigo = NCongr->text().trimmed();
    if (codigo.isEmpty())
        return;
    LblCongresso->clear();
    db::Connection& c = DM->connection();
    const bool congresso = tipoRec() == 2;
    const QVariant nome = congresso
        ? c.scalar(QStringLiteral("select f.nome from ctr c join cliforn f on f.codigo = c.cliforn and f.tipo = 'C' "
                                  "where c.op = 'E' and c.filial = ? and c.cliforn = ?"),
                   {principal().vFilial, codigo})
        : c.scalar(QStringLiteral("select nome from cliforn where codigo = ? and tipo = 'F'"), {codigo});
    if (!nome.isValid()) {
        ui::showMessage(congresso ? QStringLiteral("Congresso não encontrado!") : QStringLiteral("Fornecedor não encontrado!"),
                        kAtencao);
        NCongr->setFocus();
        return;
    }
    LblCongresso->setText(nome.toString());
    BtnOK->setFocus();
}

// Checks the input of the chosen mode, asks for confirmation, collects the products and passes
// them to `executa`. The single product mode takes a shorter way, without question or criteria.
// Nothing is rebuilt before the checks and the question are passed.
void TFrmRSdLv::BtnOKClick()
{
    // Events are processed during a run, so this handler could be entered again from inside it.
    if (rodando_)
        return;
    Inicio->setText(QStringLiteral("Início: ") + horaServidor());
    Inicio->setVisible(true);
    const int m = tipoRec();
    const QString filial = principal().vFilial;
    if (m == 0) {
        const QString codigo = NPRODUTO->text().trimmed();
        if (codigo.isEmpty())
            return;
        // A code that is no product would get a stock row of its own.
        if (DM->connection().scalar(QStringLiteral("select count(*) from livros where nbook = ?"), {codigo}).toInt() == 0) {
            ui::showMessage(QStringLiteral("Código não encontrado!"), kAtencao);
            NPRODUTO->setFocus();
            return;
        }
        executa({codigo}, RotinaRecalculo::Saldo, true);
        return;
    }
    // The fields are gathered without regard to the mode; `ProdutosDoModo` receives the mode along
    // with them. `codigo` carries the congress or the supplier, whichever mode is active.
    CriterioRecalculo k;
    if (m == 1) {
        if (NPedido->text().trimmed().isEmpty())
            return;
        // The order's products are read from the table its lookup found.
        if (TabelaPedido.isEmpty()) {
            ui::showMessage(QStringLiteral("Pesquise o pedido antes de recalcular"), kAtencao);
            NPedido->setFocus();
            return;
        }
        k.nped = NPedido->text().trimmed().toLongLong();
        k.tabelaPedido = TabelaPedido;
    }
    if ((m == 2 || m == 7) && NCongr->text().trimmed().isEmpty())
        return;
    k.codigo = NCongr->text().trimmed();
    // Modes 4 and 5 have this field enabled but do not demand it, so an empty code goes on to
    // `ProdutosDoModo`.
    k.nbook = NPRODUTO->text().trimmed();
    k.zerarTudo = ZerarTudo->isChecked();
    k.inicio = DtLimite->date();
    const PerguntaModo& p = kPerguntas[m];
    // The longer question is used when links are to be redone and the mode has such a text. If the
    // box was ticked and the mode then changed, the null entry leads back to the plain question.
    const char* texto = (RefazerLink->isChecked() && p.perguntaLinks) ? p.perguntaLinks : p.pergunta;
    if (!pergunta(QString::fromUtf8(texto)))
        return;
    if (p.titulo)
        LblGeral->setText(QString::fromUtf8(p.titulo));
    QStringList produtos;
    {
        // The block ends the hourglass's lifetime once the list is read; `executa` creates another
        // for the run itself.
        core::Ampulheta a;
        produtos = ProdutosDoModo(DM->connection(), ModoRecalculo(m), filial, k);
    }
    // Modes 3 and 6 have routines of their own. Modes 4 and 5 redo their links if the box is
    // ticked; without it they rebuild the balance like the remaining modes. The mode is tested
    // together with the box because a hidden box may still be ticked.
    RotinaRecalculo r = RotinaRecalculo::Saldo;
    if (m == 3)
        r = RotinaRecalculo::Reserva;
    else if (m == 6)
        r = RotinaRecalculo::PedidoFornecedor;
    else if (m == 4 && RefazerLink->isChecked())
        r = RotinaRecalculo::Consignacao;
    else if (m == 5 && RefazerLink->isChecked())
        r = RotinaRecalculo::Exame;
    // The whole-branch flag needs both the general mode and the tick, so a tick left over from an
    // earlier choice has no effect on other modes.
    executa(produtos, r, false, {}, ModoRecalculo(m) == ModoRecalculo::Geral && k.zerarTudo);
}

// Rebuilds the balance of the products named in a text file, whatever mode is selected. Lines that
// give no product do not stop the run; they are passed along and listed in the final message.
void TFrmRSdLv::BtnListaClick()
{
    if (rodando_)
        return;
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Lista de produtos"), QString(),
                                                  QStringLiteral("Arquivos texto (*.txt);;Todos (*.*)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo));
        return;
    }
    const ListaProdutos lista = LeListaProdutos(DM->connection(), f.readAll());
    // With no usable code there is nothing to confirm, so the user gets the reason at once, with
    // the rejected lines if there were any.
    if (lista.codigos.isEmpty()) {
        QString texto = QStringLiteral("Nenhum produto no arquivo");
        if (!lista.ignoradas.isEmpty())
            texto += QStringLiteral("\rLinhas ignoradas:\r") + lista.ignoradas.join(QLatin1Char('\r'));
        ui::showMessage(texto, kAtencao);
        return;
    }
    if (!pergunta(QStringLiteral("Serão recalculados %1 produtos. Continuar?").arg(lista.codigos.size())))
        return;
    Inicio->setText(QStringLiteral("Início: ") + horaServidor());
    Inicio->setVisible(true);
    executa(lista.codigos, RotinaRecalculo::Saldo, false, lista.ignoradas);
}

// Calls come in pairs around a run, true and then false. A second call with true in between would
// record the already disabled state, and the controls would stay disabled afterwards.
void TFrmRSdLv::emExecucao(bool sim)
{
    rodando_ = sim;
    // While a run goes on only "&Sair" answers, to stop it between products; afterwards
    // each control is as the mode left it.
    for (QWidget* w : std::initializer_list<QWidget*>{TipoRec, NPRODUTO, NPedido, NCongr, BtnPesq, BtnPesqPed,
                                                      BtnPesqCgr, DtLimite, DtFimMov, RefazerLink, ZerarTudo, BtnOK,
                                                      BtnLista}) {
        // Read before the control is disabled on the next step. For a user without the support
        // right `DtFimMov` is recorded as disabled, so the end of a run does not open it.
        if (sim)
            w->setProperty("nvxAntes", w->isEnabled());
        w->setEnabled(!sim && w->property("nvxAntes").toBool());
    }
}

// Runs the engine over the list and reports the outcome. It returns when the run has ended, so the
// callbacks may refer to `produtos` and to the form: `rec` lives no longer than this call.
void TFrmRSdLv::executa(const QStringList& produtos, RotinaRecalculo rotina, bool umProduto,
                        const QStringList& ignoradas, bool todaAFilial)
{
    RecalculoSaldo rec(DM->connection(), principal().vFilial, DtFimMov->date());
    rec.todaAFilial = todaAFilial;
    // The window is painted and "&Sair" answered between the stages of a product and
    // between products.
    rec.aoProgredir = [this](const ProgressoRecalculo& p) {
        Barra->setMaximum(p.maximo);
        Barra->setValue(p.barra);
        LblRotina->setText(p.rotina);
        // A stage without countable items reports 0 and clears the label instead of showing
        // something like "0/0".
        LblQtde->setText(p.itens > 0 ? QStringLiteral("%1/%2").arg(p.item).arg(p.itens) : QString());
        // Delivers waiting clicks and repaints. A click on "&Sair" is handled inside this call,
        // and the engine goes on when the question has been answered.
        QCoreApplication::processEvents();
    };
    // The engine asks through this function whether to stop; the form merely sets the flag and
    // does not break off the work itself.
    rec.interromper = [this] { return interromper_; };
    rec.aoTerminarProduto = [this, &produtos](int feitos, const QString&) {
        Barra1->setValue(feitos);
        Qtde->setText(QStringLiteral("Qtde: %1").arg(feitos));
        // `feitos` counts finished products, so it is also the index of the next one: after the
        // first of three, `at(1)` is the second. After the last there is no next and the label
        // stays.
        if (feitos < produtos.size())
            LblRecLv->setText(QStringLiteral("Recalculando ") + produtos.at(feitos));
        QCoreApplication::processEvents();
    };
    // Reset before the run, or a stop requested in the previous one would end this one too.
    interromper_ = false;
    emExecucao(true);
    if (!umProduto) {
        // At least 1, because a progress bar whose minimum and maximum are both 0 shows a busy
        // animation instead of a value.
        Barra1->setMaximum(std::max(1, int(produtos.size())));
        Barra1->setValue(0);
        Qtde->setText(QStringLiteral("Qtde: 0"));
        Total->setText(QStringLiteral("Total: %1").arg(produtos.size()));
        for (QWidget* w : std::initializer_list<QWidget*>{Barra1, Qtde, Total, LblGeral})
            w->setVisible(true);
    }
    // `first()` must not be called on an empty list, which a mode that finds no products can
    // produce.
    if (!produtos.isEmpty())
        LblRecLv->setText(QStringLiteral("Recalculando ") + produtos.first());
    ResultadoRecalculo r;
    {
        core::Ampulheta a;
        r = rec.executa(produtos, rotina);
    }
    // The controls are restored before the final message opens, so the form is no longer marked as
    // running while the user reads it.
    emExecucao(false);
    LblQtde->setText(QStringLiteral("Fim ") + horaServidor());
    QStringList texto;
    // Success is announced when the run was neither stopped nor had failures. The failure block
    // below is separate, so a stopped run that also had failures reports both.
    if (r.interrompido)
        texto << QStringLiteral("Recálculo interrompido: %1 de %2 produtos recalculados.")
                     .arg(r.recalculados)
                     .arg(produtos.size());
    else if (r.falhas.isEmpty())
        texto << (umProduto ? QStringLiteral("Saldo recalculado com sucesso!")
                       : QStringLiteral("Todos os saldos foram recalculados com sucesso!"));
    if (!r.falhas.isEmpty())
        texto << QStringLiteral("%1 de %2 produtos recalculados. Os produtos a seguir ficaram como estavam:")
                     .arg(r.recalculados)
                     .arg(produtos.size())
              << r.falhas;
    if (r.vinculosDiretos > 0)
        texto << QStringLiteral("%1 itens sem nota fiscal correspondente foram baixados pelo vínculo gravado.")
                     .arg(r.vinculosDiretos);
    if (!ignoradas.isEmpty())
        texto << QStringLiteral("Linhas do arquivo que não são código de produto:") << ignoradas;
    ui::ui().message(kAtencao, texto.join(QLatin1Char('\r')), ui::Icon::Warning);
    if (umProduto) {
        NPRODUTO->clear();
        NPRODUTO->setFocus();
    }
}

// Sets the stop flag on Yes and leaves it alone on No. The run waits meanwhile, because the
// question opens inside one of its own callbacks.
bool TFrmRSdLv::perguntaInterrompe()
{
    if (pergunta(QStringLiteral("Interromper o recálculo? Os produtos já recalculados ficam gravados.")))
        interromper_ = true;
    return interromper_;
}

void TFrmRSdLv::BtnCancelarClick()
{
    // During a run the button does not close the window: it asks about stopping, and the run then
    // ends on its own and gives its report.
    if (rodando_) {
        perguntaInterrompe();
        return;
    }
    TFrmPerg::BtnCancelarClick();
}

// Refuses to close during a run even after a Yes. `executa` is still on the call stack and its
// callbacks use this form, so the window has to outlive it; the user can close it once the run has
// ended.
bool TFrmRSdLv::formCloseQuery()
{
    if (!rodando_)
        return true;
    perguntaInterrompe();
    return false;
}

} // namespace nvx::stock
