/*
 * Fills a marking list with the products whose stock and pending orders fall short of their
 * minimum, and turns the marked rows into a supplier order. The constructor builds the widgets and
 * then calls Carrega, which runs one query; filtering and clearing afterwards work on the rows
 * already in memory. The order goes through PedidoAoFornecedor, whose callback adds the items, and
 * a recorded order empties the list. Supplier lookups leave their row in the shared DM->Fornec, so
 * its fields are read right after AchaFornecedor succeeds.
 */
#include "orders/reservas/tfrmrepest.h"
#include "catalog/acoesproduto.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "orders/reservas/componentesreservas.h"
#include "orders/reservas/tfrmrrepest.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/withoutjit.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/utilpedidos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

TFrmRepEst::TFrmRepEst(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmRepEst"));
    setWindowTitle(QStringLiteral("Reposição de Estoque"));
    setProperty("HelpContext", 2075);
    resize(940, 600);
    auto* v = new QVBoxLayout(this);
    LblProcesso = rotuloProcesso(this, "Reposição de Estoque Mínimo");
    v->addWidget(LblProcesso);
    auto* criterios = new QHBoxLayout;
    criterios->addWidget(core::CriaRotulo(this, "", "Editora/Forn:"));
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    criterios->addWidget(EdtEdit);
    BtnEditora = core::CriaBotao(this, "BtnEditora", "&E", 5, "Selecione a editora/fornecedor");
    criterios->addWidget(BtnEditora);
    LblEditora = core::CriaRotulo(this, "LblEditora", "Todas as Editoras/Fornecedores");
    criterios->addWidget(LblEditora, 1);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "&Filtrar", 5);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    // Stays hidden until BtnFiltrarClick applies a filter, as there is nothing to clear before
    // that.
    BtnLimpar->setVisible(false);
    criterios->addWidget(BtnFiltrar);
    criterios->addWidget(BtnLimpar);
    v->addLayout(criterios);

    // The last argument gives a row's value as quantity times the discounted price, not the list
    // price: 3 copies with PRUNIT 60.00 count as 180.00.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("PED"), QStringLiteral("QTDE"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("QTDE")].asInteger() *
                                                                 ds[QStringLiteral("PRUNIT")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    Lista->setColunas({C{QStringLiteral("NBOOK"), QStringLiteral("#Livro")},
                       C{QStringLiteral("TITLE"), u8("Descrição")},
                       C{QStringLiteral("PUBLISHER"), QStringLiteral("Editora")},
                       C{QStringLiteral("SUPPLIER"), QStringLiteral("Fornec")},
                       C{QStringLiteral("PRUNIT"), u8("Preço"), F::Valor},
                       C{QStringLiteral("DISP"), QStringLiteral("Disp"), F::Inteiro},
                       C{QStringLiteral("QTPED"), QStringLiteral("QtPed"), F::Inteiro},
                       C{QStringLiteral("ESTMIN"), QStringLiteral("Min"), F::Inteiro},
                       C{QStringLiteral("QTDE"), QStringLiteral("Qtde"), F::Inteiro},
                       C{QStringLiteral("PED"), QStringLiteral("Ped")}});
    v->addWidget(Lista, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(this, "", "Pedir para:"));
    EdtForn = new QLineEdit(this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    rodape->addWidget(EdtForn);
    BtnForn = core::CriaBotao(this, "BtnForn", "&F", 5);
    rodape->addWidget(BtnForn);
    LblForn = core::CriaRotulo(this, "LblForn");
    rodape->addWidget(LblForn, 1);
    BtnPed = core::CriaBotao(this, "BtnPed", "&Pedido", 9, "Gera o pedido dos itens marcados");
    BtnLista = core::CriaBotao(this, "BtnLista", "L&ista", 4);
    BtnFichaLv = core::CriaBotao(this, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do produto");
    BtnEstoque = core::CriaBotao(this, "BtnEstoque", "Est &Filiais", 4, "Estoque por filial");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BtnPed, BtnLista, BtnFichaLv, BtnEstoque, BtnSair})
        rodape->addWidget(b);
    v->addLayout(rodape);
    // In a dialog, Qt lets Enter in a line edit press an autoDefault button. With it off, Enter
    // typed after a supplier code does not start a filter or an order that way.
    for (QPushButton* b : {BtnEditora, BtnFiltrar, BtnLimpar, BtnForn, BtnPed, BtnLista, BtnFichaLv, BtnEstoque, BtnSair})
        b->setAutoDefault(false);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { escolheFornecedor(this, EdtEdit, "BtnEditoraClick"); });
    Liga(BtnForn, [this] { escolheFornecedor(this, EdtForn, "BtnFornClick"); });
    Liga(BtnPed, [this] { BtnPedClick(); });
    Liga(BtnLista, [this] { BtnListaClick(); });
    Liga(BtnFichaLv, [this] { abreHistoricoProduto(Lista->Lista); });
    Liga(BtnEstoque, [this] {
        // The branch stock is asked for the current row, so an unopened or empty list opens
        // nothing.
        if (Lista->Lista.active() && !Lista->Lista.isEmpty())
            catalog::MostraEstoqueFiliais(Lista->Lista, this);
    });
    Liga(BtnSair, [this] { close(); });
    // textChanged also fires when the code changes the text, so the clear() calls in
    // BtnLimparClick and BtnPedClick run these handlers too, with an empty code.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
    connect(EdtForn, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtFornChange(); }); });
    // Lives until the constructor returns and so spans the query. Carrega comes last because it
    // needs Lista with its columns already set.
    core::Ampulheta ampulheta;
    Carrega();
}

TFrmRepEst::~TFrmRepEst() = default;

void TFrmRepEst::formClose()
{
    // AuxPed and vNPED belong to shared objects that outlive this form, so they are reset here
    // rather than left for the next screen to find.
    DM->AuxPed.close();
    core::contexto().vNPED = 0;
}

void TFrmRepEst::Carrega()
{
    // Every product with a minimum stock whose need, with a missing stock row as
    // zeros, is at least 1. The statement gives each column of the list by its name:
    // the description, "Disp", the need and both prices in reais computed there (a
    // currency without a rate row counts as reais, as Bib::CotacaoMoeda answers for
    // it), so that its rows go straight into the list in one pass; what only the
    // order's items take is read for the marked rows when they are ordered. The branch's stock
    // row is found by its codes compared as plain texts (the stock's index of them on
    // PostgreSQL, cheaper than its case-insensitive texts).
    db::Connection& c = DM->connection();
    const db::Dialect& d = c.dialect();
    // Minimum 10 with 2 on order, 3 available and 1 in dp gives a need of 4. Without the coalesce,
    // one null quantity would make the whole sum null and the row would fail the ">= 1" test.
    // l.estmin needs none, since "l.estmin > 0" already drops nulls.
    const QString necessidade = QStringLiteral(
        "l.estmin - coalesce(e.qtped, 0) - coalesce(e.disp, 0) - coalesce(e.dp, 0) - coalesce(e.exame, 0) - coalesce(e.ev, 0)");
    // A list price of 20.00 in a currency with rate 5.50 becomes 110.00. The join on moedas leaves
    // out 'R$', so prices in reais find no row and take the factor 1; a rate row with a null value
    // gives a price of 0.
    const QString lista =
        QStringLiteral("coalesce(l.list, 0) * case when m.codigo is null then 1 else coalesce(m.valor, 0) end");
    db::Query q(&c);
    // The branch test sits in the join's condition: in the where clause it would drop products
    // that have no stock row. With a list price of 100.00 and a discount of 40, PRUNIT is 60.00;
    // the 100.0 keeps an integer discount from being divided as integers, which would give 0. DISP
    // leaves out e.dp although the need subtracts it, so Min less QtPed less Disp can be more than
    // Qtde. The need is written out again in the where clause, which cannot use the alias QTDE.
    q.setSql(QStringLiteral("select l.nbook as NBOOK, ")
             + Bib::DescricaoSql(QStringLiteral("l.author"), QStringLiteral("l.title"), QStringLiteral("l.edition"),
                                 QStringLiteral("l.ano"))
             + QStringLiteral(" as TITLE, fp.shortn as PUBLISHER, fs.shortn as SUPPLIER, ") + lista
             + QStringLiteral(" * (1 - coalesce(l.disc, 0) / 100.0) as PRUNIT, ") + lista
             + QStringLiteral(" as PRLISTA, coalesce(e.disp, 0) + coalesce(e.exame, 0) + coalesce(e.ev, 0) as DISP, "
                              "coalesce(e.qtped, 0) as QTPED, l.estmin as ESTMIN, ")
             + necessidade
             + QStringLiteral(" as QTDE, l.author as AUTHOR from livros l left join estoque e on ")
             + Bib::CodigoIgual(d, QStringLiteral("e.nbook"), QStringLiteral("l.nbook")) + QStringLiteral(" and ")
             + Bib::CodigoIgual(d, QStringLiteral("e.filial"), QStringLiteral(":filial"))
             + QStringLiteral(" left join moedas m on m.codigo = l.moeda and l.moeda <> 'R$' "
                              "left join cliforn fp on fp.codigo = l.publisher and fp.tipo = 'F' "
                              "left join cliforn fs on fs.codigo = l.supplier and fs.tipo = 'F' where l.estmin > 0 and ")
             + necessidade
             // In code order: on PostgreSQL the codes sorted as plain texts, far cheaper
             // than as its case-insensitive texts.
             + (d.isPostgres() ? QStringLiteral(" >= 1 order by l.nbook::text collate \"C\"")
                               : QStringLiteral(" >= 1 order by l.nbook")));
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    db::runWithoutJit(c, [&] { Lista->carregaConsulta(q); });
}

// Looks the supplier up when the code reaches six characters, not at each key. A shorter or
// unknown code leaves the label as it is, unlike EdtFornChange, which blanks it.
void TFrmRepEst::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        LblEditora->setText(textoLinha(DM->Fornec, "NOME"));
}

void TFrmRepEst::EdtFornChange()
{
    const QString codigo = EdtForn->text().trimmed();
    // The && order matters: DM->Fornec is read just when the lookup has found the row.
    LblForn->setText(codigo.size() == 6 && Bib::AchaFornecedor(codigo) ? textoLinha(DM->Fornec, "NOME") : QString());
}

// Narrows the loaded rows to those with the typed supplier as publisher or supplier. With no code
// typed, the list stays as it is, including a filter already on.
void TFrmRepEst::BtnFiltrarClick()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.isEmpty())
        return;
    // The rows hold short names, not codes, so the typed code is first turned into its SHORTN.
    const QString shortn = Bib::AchaFornecedor(codigo) ? textoLinha(DM->Fornec, "SHORTN") : QString();
    db::MemDataSet& l = Lista->Lista;
    // shortn is captured by value because the filter is evaluated after this method has returned.
    // The isEmpty test makes an unknown code match no row; without it, rows with a blank publisher
    // or supplier would match.
    l.setFilterRecord([shortn](db::DataSet& ds) {
        return !shortn.isEmpty() && (textoLinha(ds, "PUBLISHER") == shortn || textoLinha(ds, "SUPPLIER") == shortn);
    });
    l.setFiltered(true);
    l.first();
    BtnLimpar->setVisible(true);
}

void TFrmRepEst::BtnLimparClick()
{
    EdtEdit->clear();
    // Clearing the edit runs EdtEditChange, which ignores an empty code, so the default text has
    // to be put back here.
    LblEditora->setText(QStringLiteral("Todas as Editoras/Fornecedores"));
    Lista->Lista.setFiltered(false);
    Lista->Lista.first();
    BtnLimpar->setVisible(false);
}

// Needs a marked quantity and a supplier before it opens the order. The items are added inside the
// callback, and what happens to the list afterwards depends on whether the order was recorded.
void TFrmRepEst::BtnPedClick()
{
    if (Lista->qtde() == 0)
        return;
    const QString fornecedor = EdtForn->text().trimmed();
    if (fornecedor.isEmpty()) {
        ui::showMessage(QStringLiteral("Selecione o fornecedor antes de continuar"));
        EdtForn->setFocus();
        return;
    }
    db::MemDataSet& l = Lista->Lista;
    const std::optional<sales::PedidoEntregue> r = PedidoAoFornecedor(
        this, fornecedor, u8("Este fornecedor possui pedido(s) aberto(s)\rAdicionar os itens?"), false,
        [&](sales::TelaPedido&) {
            // The loop moves the current record of the dataset the grid shows, so the controls are
            // detached until it ends.
            l.disableControls();
            // Prepared once before the loop and then asked by code for di, tpprod and isbn1, which
            // the list's query does not select.
            const ProdutosDosMarcados produtos(*Lista, QStringLiteral("NBOOK"));
            for (l.first(); !l.eof(); l.next()) {
                if (!Lista->marcada())
                    continue;
                const QString nbook = l[QStringLiteral("NBOOK")].asString();
                const ProdutoDoItem p = produtos.de(nbook);
                // The list price goes before the discounted one, such as 100.00 and then 60.00.
                // PRLISTA has no column on the screen and is loaded for this call.
                IncluiItemNovo({nbook, l[QStringLiteral("QTDE")].asInteger(), l[QStringLiteral("PRLISTA")].asFloat(),
                                l[QStringLiteral("PRUNIT")].asFloat(), principal().vFilial, p.di, p.tpprod,
                                l[QStringLiteral("TITLE")].value(), l[QStringLiteral("PUBLISHER")].value(), p.isbn1});
            }
            l.enableControls();
        });
    if (r && r->gravado) {
        // qtde() guards the top of this method, so the totals are zeroed along with the rows:
        // another click then returns at once. Without a recorded order the rows and marks stay,
        // ready for another try.
        Lista->zeraTotais();
        EdtForn->clear();
        LblForn->clear();
        l.setFiltered(false);
        l.emptyDataSet(); // empty until the screen opens again
    }
    // The callback's loop ends past the last row, so the list goes back to the top.
    l.first();
}

void TFrmRepEst::BtnListaClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || l.isEmpty()) {
        ui::showMessage(u8("Não existem registros selecionados"));
        return;
    }
    // The report reads the screen's own dataset, not a copy, so the list is put back on its first
    // row after the preview.
    TFrmRRepEst rel(l, windowTitle(), this);
    rel.QRPreview();
    l.first();
}

} // namespace nvx::orders
