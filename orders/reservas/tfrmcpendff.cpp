/*
 * Lists the undelivered items of supplier orders and acts on the marked ones: cancels them, moves
 * them to a new order, marks their products as sold out, or reports and mails them.
 * BtnFiltrarClick builds one selection for two queries: the on-screen list, loaded at once, and
 * the shared DM->PendFF, only prepared there and opened later for the marked rows. The actions
 * start from marcados(), which returns the record numbers of the marked rows. A filter must have
 * been run before any of them, and those that change orders reload the list afterwards.
 */
#include "orders/reservas/tfrmcpendff.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "mail/tfrmemail.h"
#include "orders/reservas/baixaitens.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/tfrmnvpedff.h"
#include "orders/reservas/tfrmrpendff.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/withoutjit.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <stdexcept>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

namespace {

const char* const kMarque = "Marque os ítens desejados antes de continuar";

// True only for an explicit yes; whatever else the message returns counts as a refusal.
bool pergunta(const QString& texto, ui::Icon icone = ui::Icon::Question)
{
    return ui::ui().message(QStringLiteral("Atenção"), texto, icone, ui::Yes | ui::No) == ui::Yes;
}

} // namespace

TFrmCPendFF::TFrmCPendFF(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCPendFF"));
    setWindowTitle(QStringLiteral("Pendências"));
    setProperty("HelpContext", 2076);
    resize(980, 620);
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(6, 36, 6, 0);
    auto* g = new QGridLayout;
    EdtEdit = caixaRotulada(this, g, "EdtEdit", "Fornecedor", 0);
    BtnEditora = core::CriaBotao(this, "BtnEditora", "&F", 5, "Selecione o fornecedor");
    g->addWidget(BtnEditora, 1, 1);
    LblEditora = core::CriaRotulo(this, "LblEditora", "Todos os fornecedores");
    g->addWidget(LblEditora, 1, 2);
    EdtInicio = caixaRotulada(this, g, "EdtInicio", "Período:", 3);
    EdtFim = caixaRotulada(this, g, "EdtFim", "a", 4);
    g->addWidget(core::CriaRotulo(this, "", "Seção"), 0, 5);
    EdtSecao = new QComboBox(this);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    g->addWidget(EdtSecao, 1, 5);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "F&iltrar", 5);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    g->addWidget(BtnFiltrar, 1, 6);
    g->addWidget(BtnLimpar, 1, 7);
    // The filter row, the list and the action buttons take positions 0, 1 and 2, pushing the base
    // form's own contents below them. Of the three only the list has a stretch, so it takes the
    // extra height.
    v->insertLayout(0, g);
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("baixa"), QStringLiteral("qtde"),
                                    [](db::DataSet&) { return 0.0; });
    Lista->setLegendas(QStringLiteral("&Marca todos"), QStringLiteral("&Desmarcar"));
    using C = core::ListaMarcacao::Coluna;
    Lista->setColunas({C{QStringLiteral("nbook"), u8("Código")}, C{QStringLiteral("Editora"), QStringLiteral("Editora")},
                       C{QStringLiteral("author"), QStringLiteral("Autor")}, C{QStringLiteral("title"), u8("Título")},
                       C{QStringLiteral("edition"), QStringLiteral("Ed")}, C{QStringLiteral("VisSt"), QStringLiteral("Status")},
                       C{QStringLiteral("shortn"), QStringLiteral("Fornec")}, C{QStringLiteral("nped"), QStringLiteral("Pedido")},
                       C{QStringLiteral("dtped"), QStringLiteral("Data")},
                       C{QStringLiteral("qtde"), QStringLiteral("Qtde"), core::ListaMarcacao::Formato::Inteiro},
                       C{QStringLiteral("baixa"), QStringLiteral("Bx")}});
    // The status column in red.
    Lista->corLinha = [](db::DataSet& ds, int linha) {
        // Reads the row being painted by its number, since it need not be the current one. A
        // missing column or an empty status gives black.
        const db::Field* f = ds.findField(QStringLiteral("VisSt"));
        return f && !ds.valueAt(linha, f->index()).toString().isEmpty() ? QColor(Qt::red) : QColor(Qt::black);
    };
    v->insertWidget(1, Lista, 1);
    auto* botoes = new QHBoxLayout;
    BtnEmail = core::CriaBotao(this, "BtnEmail", "E&mail", 9);
    BtnNovoPed = core::CriaBotao(this, "BtnNovoPed", "&Novo Ped", 9);
    BtnEsgotar = core::CriaBotao(this, "BtnEsgotar", "&Esgotar", 1);
    BtnFichaLv = core::CriaBotao(this, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do produto");
    for (QPushButton* b : {BtnEmail, BtnNovoPed, BtnEsgotar, BtnFichaLv}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    v->insertLayout(2, botoes);
    // The two buttons inherited from the base form get other work here: the preview button cancels
    // items and the print button produces the pending-items report.
    BtnVis->setText(QStringLiteral("&Cancelar"));
    BtnImp->setText(QStringLiteral("&Rel Pend"));
    for (QPushButton* b : {BtnEditora, BtnFiltrar, BtnLimpar})
        b->setAutoDefault(false);
    const QDate hoje = principal().fDataHoraServidor->pegaData();
    EdtInicio->setText(formatShortDate(hoje.addDays(-30)));
    EdtFim->setText(formatShortDate(hoje));

    // Drops what is already connected to the button, so that a click runs Cancela and nothing
    // else. It has to come before the Liga call, which it would undo too.
    disconnect(BtnVis, nullptr, nullptr, nullptr);
    Liga(BtnVis, [this] { Cancela(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnNovoPed, [this] { BtnNovoPedClick(); });
    Liga(BtnEsgotar, [this] { BtnEsgotarClick(); });
    Liga(BtnFichaLv, [this] { abreHistoricoProduto(Lista->Lista); });
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { escolheFornecedor(this, EdtEdit, "BtnEditoraClick"); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
}

TFrmCPendFF::~TFrmCPendFF() = default;

void TFrmCPendFF::formShow()
{
    db::Query& secao = DM->Secao;
    // Reopened at each showing so that sections changed meanwhile appear; the combo box is emptied
    // first, or its entries would double. The blank entry stands for every section.
    secao.close();
    secao.open();
    EdtSecao->clear();
    EdtSecao->addItem(QString());
    for (secao.first(); !secao.eof(); secao.next())
        EdtSecao->addItem(textoLinha(secao, "NOME"), textoLinha(secao, "CODIGO"));
}

void TFrmCPendFF::formClose()
{
    // PendFF belongs to the data module and outlives this form, so the filter on the marked rows
    // must not stay behind for its next user.
    DM->PendFF.setFiltered(false);
    DM->PendFF.close();
    Lista->Lista.close();
}

void TFrmCPendFF::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    // AchaFornecedor runs before the name is read from DM->Fornec, which relies on the lookup
    // having found the record. A code of another length skips the lookup and shows the text for
    // all suppliers.
    LblEditora->setText(codigo.size() == 6 && Bib::AchaFornecedor(codigo) ? textoLinha(DM->Fornec, "NOME")
                                                                          : QStringLiteral("Todos os fornecedores"));
}

void TFrmCPendFF::BtnFiltrarClick()
{
    QDate inicio, fim;
    if (!Bib::TentaConverteData(EdtInicio->text(), &inicio) || !Bib::TentaConverteData(EdtFim->text(), &fim)) {
        ui::showMessage(u8("Data inválida"));
        EdtInicio->setFocus();
        return;
    }
    // An open item is one without a write-off mark, written so that the server counts
    // them from its statistics (over a coalesce it guesses a handful and reads the
    // list item by item); the branch's stock row found by its codes as plain texts.
    db::Connection& c = DM->connection();
    const db::Dialect& d = c.dialect();
    // The common tail of both statements, so that the list and PendFF select by the same
    // conditions. The inner join leaves out items whose product does not exist, while the left
    // joins keep items without a supplier or stock row.
    QString de = QStringLiteral(
        " from ctrped h join pedfor i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "left join cliforn f on f.codigo = h.cliforn and f.tipo = 'F' "
        "left join estoque e on ") + Bib::CodigoIgual(d, QStringLiteral("e.nbook"), QStringLiteral("i.nbook"))
        + QStringLiteral(" and ") + Bib::CodigoIgual(d, QStringLiteral("e.filial"), QStringLiteral(":filest"))
        + QStringLiteral(" where h.op = 'P' and h.env = 'E' and h.filial = :filial and (i.baixa is null or i.baixa = '') "
                         "and h.dtped >= :inicio and h.dtped < :fim");
    const QString fornecedor = EdtEdit->text().trimmed();
    const QString secao = EdtSecao->currentData().toString();
    if (!fornecedor.isEmpty())
        de += QStringLiteral(" and h.cliforn = :cf");
    if (!secao.isEmpty())
        de += QStringLiteral(" and l.cst = :cst");
    de += QStringLiteral(" order by h.nped, l.title, l.author");
    // Sets the text and then its parameters. The tests for supplier and section must match those
    // that added the conditions above, because :cf and :cst are in the text only in those cases.
    const auto criterios = [&](db::Query& q, const QString& colunas) {
        q.setSql(colunas + de);
        q.setParam(QStringLiteral("filial"), principal().vFilial);
        q.setParam(QStringLiteral("filest"), principal().vFilial);
        q.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
        // The upper limit is exclusive and lies one day later: for an end on day 10 it is day 11
        // at 00:00, so an order of day 10 at 17:45 is still included.
        q.setParam(QStringLiteral("fim"), QDateTime(fim.addDays(1), QTime(0, 0)));
        if (!fornecedor.isEmpty())
            q.setParam(QStringLiteral("cf"), fornecedor);
        if (!secao.isEmpty())
            q.setParam(QStringLiteral("cst"), secao);
    };
    // DM->PendFF gets every column of the pending items, opened only for the report
    // and the e-mail of the marked rows (soMarcadosNoPendFF).
    db::Query& p = DM->PendFF;
    // A filter or an open result left by an earlier report is dropped before the statement is
    // replaced.
    p.setFiltered(false);
    p.close();
    // The quantity is what is still open: 10 ordered with 4 already written off gives 6. Sold-out
    // and pre-sale products get a status text, and a missing stock row counts as zero.
    criterios(p, QStringLiteral(
        "select h.dtped, h.nped, h.cliforn, i.nreg, i.filial, i.filorigem, i.nbook, i.shortn as Editora, "
        "i.qtde - i.qtbaixa as qtde, i.baixa, l.isbn1, l.author, l.title, l.edition, l.ano, l.publisher, l.cst, l.statcd, "
        "l.list, l.disc, l.moeda, l.di, l.tpprod, "
        "case when l.statcd in ('X', 'D') then 'Esg' when l.statcd = 'A' then 'PreVd' else '' end as VisSt, "
        "f.nome, f.shortn, f.contato, f.telcom, coalesce(e.qtped, 0) as qtped, coalesce(e.disp, 0) as disp"));
    p.setCachedUpdates(true);
    // The list reads the columns the grid, the marks, the re-order's prices and the
    // product card use, straight into it in one pass (the rest of what the re-order's
    // items take is read for the marked rows then).
    db::Query lista(&c);
    // Other methods read these columns by name: marcados() needs nreg, and BtnNovoPedClick needs
    // list, disc, moeda, filial and Editora among others. A column removed here breaks them only
    // when they run.
    criterios(lista, QStringLiteral(
        "select h.dtped, h.nped, i.nreg, i.filial, i.nbook, i.shortn as Editora, i.qtde - i.qtbaixa as qtde, i.baixa, "
        "l.author, l.title, l.edition, l.ano, l.list, l.disc, l.moeda, "
        "case when l.statcd in ('X', 'D') then 'Esg' when l.statcd = 'A' then 'PreVd' else '' end as VisSt, "
        "f.shortn, coalesce(e.qtped, 0) as qtped, coalesce(e.disp, 0) as disp"));
    core::Ampulheta ampulheta;
    db::runWithoutJit(c, [&] { Lista->carregaConsulta(lista); });
    if (Lista->Lista.isEmpty()) {
        unsetCursor();
        ui::showMessage(u8("Não existem pedidos pendentes com estes critérios"));
    }
}

void TFrmCPendFF::BtnLimparClick()
{
    EdtEdit->clear();
    EdtSecao->setCurrentIndex(0);
    LblEditora->setText(QStringLiteral("Todos os Fornecedores"));
    // With both closed the action buttons do nothing: marcados() returns an empty list without a
    // message when the list is not active.
    DM->PendFF.close();
    Lista->Lista.close();
}

// Walks the whole list and returns the nreg of each marked row, leaving the cursor on the first
// row. When the list is open but nothing is marked it tells the user itself, so callers just
// return on an empty result.
QList<qint64> TFrmCPendFF::marcados()
{
    QList<qint64> r;
    db::MemDataSet& l = Lista->Lista;
    if (l.active()) {
        // Keeps the grid from following the cursor during the walk; it must be paired with
        // enableControls.
        l.disableControls();
        for (l.first(); !l.eof(); l.next())
            if (Lista->marcada())
                r << l[QStringLiteral("nreg")].value().toLongLong();
        l.first();
        l.enableControls();
    }
    if (r.isEmpty() && l.active())
        ui::showMessage(u8(kMarque));
    return r;
}

// With true, narrows PendFF to the marked rows and opens it; with false, removes the filter and
// closes it. Each use with true needs the one with false afterwards, and BtnFiltrarClick must have
// set the statement before.
void TFrmCPendFF::soMarcadosNoPendFF(bool so)
{
    db::Query& p = DM->PendFF;
    if (!so) {
        p.setFiltered(false);
        p.close();
        return;
    }
    // The list's statement run again: the marked items still pending, as they stand now.
    const QList<qint64> m = marcados();
    const QSet<qint64> set(m.begin(), m.end());
    // The filter holds its own copy of the set, since it is still called after this method
    // returns. Marks changed later have no effect on it.
    p.setFilterRecord([set](db::DataSet& ds) { return set.contains(ds[QStringLiteral("nreg")].value().toLongLong()); });
    p.setFiltered(true);
    if (!p.active())
        db::runWithoutJit(DM->connection(), [&p] { p.open(); });
    p.first();
}

// The report and the e-mail concern a single supplier, whose record is opened from this field, so
// a blank field stops them and takes the focus.
bool TFrmCPendFF::exigeFornecedor()
{
    if (!EdtEdit->text().trimmed().isEmpty())
        return true;
    ui::showMessage(QStringLiteral("Selecione um fornecedor e filtre para utilizar esta rotina"));
    EdtEdit->setFocus();
    return false;
}

void TFrmCPendFF::BtnImpClick()
{
    // The order of the tests matters: a closed list ends silently, then the supplier is asked for,
    // and last marcados() gives its own message when nothing is marked.
    if (!Lista->Lista.active() || !exigeFornecedor() || marcados().isEmpty())
        return;
    soMarcadosNoPendFF(true);
    Bib::AbreCliforn(QStringLiteral("F"), EdtEdit->text().trimmed());
    {
        // The inner block destroys the report before soMarcadosNoPendFF(false) closes the query it
        // was built on.
        TFrmRPendFF rel(DM->PendFF, DM->CF, DM->Empr, windowTitle(), this);
        rel.QRPreview();
    }
    soMarcadosNoPendFF(false);
    BtnFiltrarClick();
}

void TFrmCPendFF::BtnEmailClick()
{
    if (!Lista->Lista.active() || !exigeFornecedor() || marcados().isEmpty())
        return;
    soMarcadosNoPendFF(true);
    Bib::AbreCliforn(QStringLiteral("F"), EdtEdit->text().trimmed());
    // The mail screen receives only two label texts from here, so the operation is noted in the
    // shared context before that screen is created.
    core::contexto().Op = QStringLiteral("PendFF");
    {
        mail::TFrmEmail email(this);
        email.LblOp->setText(u8("Pendências:"));
        email.LblDescricao->setText(u8("Itens pedidos e ainda não entregues"));
        email.showModal();
    }
    // A failed send was told by the e-mail screen; the list and its marks stay.
    soMarcadosNoPendFF(false);
}

void TFrmCPendFF::Cancela()
{
    // The record numbers are taken before the questions, so what is cancelled is what was marked
    // when the button was pressed.
    const QList<qint64> nregs = marcados();
    if (nregs.isEmpty())
        return;
    if (!pergunta(u8("Você irá CANCELAR todos os ítens marcados nos Pedidos aos fornecedores. Continuar?")))
        return;
    // This answer decides only whether the items go back to the to-order list. Saying no here does
    // not stop the cancellation, which was already confirmed by the first question.
    const bool realimenta = pergunta(QStringLiteral("Alimentar novamente Itens sem Pedidos com as reservas existentes?"));
    db::Connection& c = DM->connection();
    QStringList avisos;
    ResultadoBaixa r;
    {
        core::Ampulheta ampulheta;
        // The cancellation and the to-order rows it gives back: one step.
        db::Transaction t(c);
        // The result is declared outside the block because its items are used inside the
        // transaction and its list of already written-off ones is shown after it.
        r = CancelaItensPedido(c, TipoBaixa::Fornecedor, nregs, EstadoPedido::SoCancelado);
        if (realimenta)
            for (const ItemCancelado& i : r.itens) {
                // Works from the items the cancellation returned, not from the marks, and passes
                // on the quantity that was still open. A returned text is a warning: it is kept
                // for later and the loop goes on.
                const QString aviso = sales::IncluiItemAPedir(c, QStringLiteral("O"), principal().vFilial, i.filial, i.nbook,
                                                              QStringLiteral("R$"), i.aberto, 0);
                if (!aviso.isEmpty())
                    avisos << aviso;
            }
        // Reached only when every step has run without an exception; one thrown earlier skips the
        // commit.
        t.commit();
    }
    // Shown after the transaction block has ended, so no database locks are held while the user
    // reads the messages.
    for (const QString& a : avisos)
        ui::showMessage(a);
    if (!r.jaBaixados.isEmpty())
        ui::showMessage(u8("Itens já baixados em outra estação: ") + r.jaBaixados.join(QStringLiteral(", ")));
    // Reads the list again, so the cancelled items leave it and the marks start afresh.
    BtnFiltrarClick();
}

void TFrmCPendFF::BtnNovoPedClick()
{
    const QList<qint64> nregs = marcados();
    if (nregs.isEmpty())
        return;
    QString fornecedor;
    {
        TFrmNvPedFF dlg(this);
        // Leaving the dialog without confirming changes nothing. The supplier is copied out so
        // that the dialog is gone before the order screen opens.
        if (dlg.showModal() != ui::mrOk)
            return;
        fornecedor = dlg.fornecedor();
    }
    db::MemDataSet& l = Lista->Lista;
    // The last argument fills the order screen with the marked items; the outcome returned tells
    // whether the order was saved.
    const std::optional<sales::PedidoEntregue> r = PedidoAoFornecedor(
        this, fornecedor, QStringLiteral("Este fornecedor possui pedido aberto\rAdicionar os itens?"), true,
        [&](sales::TelaPedido& tela) {
            Cotacoes cotacoes;
            l.disableControls();
            // Built once before the loop for the marked products, so each row takes its product
            // data from here.
            const ProdutosDosMarcados produtos(*Lista, QStringLiteral("nbook"));
            for (l.first(); !l.eof(); l.next()) {
                if (!Lista->marcada())
                    continue;
                const QString nbook = l[QStringLiteral("nbook")].asString();
                const ProdutoDoItem p = produtos.de(nbook);
                // The list price is converted by the rate of its currency and the discount is then
                // taken off: 20 at a rate of 5 is 100, and with a discount of 30 the net price is
                // 70.
                const double prlista = l[QStringLiteral("list")].asFloat() * cotacoes.de(textoLinha(l, "moeda"));
                // The quantity is the open one from the list, so a partly delivered item is
                // ordered again only for its remainder.
                IncluiItemNovo({nbook, l[QStringLiteral("qtde")].asInteger(), prlista,
                                prlista * (1 - l[QStringLiteral("disc")].asFloat() / 100.0), l[QStringLiteral("filial")].value(),
                                p.di, p.tpprod,
                                Bib::MontaDescricao(textoLinha(l, "author"), textoLinha(l, "title"), textoLinha(l, "edition"),
                                                    textoLinha(l, "ano")),
                                l[QStringLiteral("Editora")].value(), p.isbn1});
            }
            l.enableControls();
            // The old items are cancelled with the new order, in its save: both or neither.
            tela.seguimentoNaoFaturado = [nregs] {
                // Runs when the order is saved, after this method's filling step is over, which is
                // why the record numbers are captured by value.
                const ResultadoBaixa b =
                    CancelaItensPedido(DM->connection(), TipoBaixa::Fornecedor, nregs, EstadoPedido::SoCancelado);
                // Cancela merely reports such items, but here the exception makes the save fail:
                // otherwise goods already written off elsewhere would be ordered a second time.
                if (!b.jaBaixados.isEmpty())
                    throw std::runtime_error(
                        u8("Itens já baixados em outra estação: ").append(b.jaBaixados.join(QStringLiteral(", "))).toStdString());
            };
        });
    // The list is reloaded only when the order was saved. When it was not, the rows and marks stay
    // for another try and just the cursor returns to the start.
    if (r && r->gravado)
        BtnFiltrarClick();
    else
        l.first();
}

void TFrmCPendFF::BtnEsgotarClick()
{
    // The marks are checked first, so the warning appears only when there is something to act on.
    const QList<qint64> nregs = marcados();
    if (nregs.isEmpty())
        return;
    if (!pergunta(u8("MUITA ATENÇÃO! Ao executar esta rotina você irá:\r\r1. Esgotar os ítens no Cadastro de Produtos\r"
                     "2. Esgotar os ítens nos orçamentos e reservas\r3. Baixar os ítens nos pedidos ao fornecedor\r\r"
                     "Deseja continuar?"),
                  ui::Icon::Warning))
        return;
    QStringList produtos, recusas;
    db::MemDataSet& l = Lista->Lista;
    l.disableControls();
    // The work is done by product, not by order item: marked rows with products 5, 5 and 8 give
    // the list 5, 8, so each product is handled once.
    for (l.first(); !l.eof(); l.next())
        if (Lista->marcada() && !produtos.contains(textoLinha(l, "nbook")))
            produtos << textoLinha(l, "nbook");
    l.enableControls();
    {
        core::Ampulheta ampulheta;
        // An empty text means success. A refused product does not stop the others, and the
        // refusals are gathered into one message shown after the loop.
        for (const QString& nbook : produtos)
            if (const QString recusa = Bib::TentaEsgotarProduto(nbook); !recusa.isEmpty())
                recusas << recusa;
    }
    if (!recusas.isEmpty())
        ui::showMessage(recusas.join(QLatin1Char('\r')));
    if (l.recordCount() - produtos.size() < 2) {
        DM->PendFF.close();
        l.close();
    } else {
        BtnFiltrarClick();
    }
}

} // namespace nvx::orders
