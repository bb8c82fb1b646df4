/*
 * Builds a screen that holds a branch's items still without an order in an in-memory list, where
 * they are marked, filtered, added by hand, deleted or checked against an outside supplier's
 * stock. Carrega fills the list, and the handlers then work on its current row or walk it with its
 * cursor. BtnPedClick drops marked rows that were ordered elsewhere, then hands the rest to the
 * order screen through the shared DM->AuxPed set. vOP decides between supplier and branch orders
 * and has to be set before the form is shown, because formShow picks the visible party box from
 * it.
 */
#include "orders/tfrmaxped.h"
#include "catalog/acoesproduto.h"
#include "catalog/tfrmcadlv.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/componentes.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "exchange/tfrmsincapi.h"
#include "orders/itenssempedido.h"
#include "orders/tfrmselffext.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/carregaauxped.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

namespace nvx::orders {

using core::DM;
using core::principal;
using nvx::u8;

namespace {

// Takes two grid rows: the label goes in linha and the box in linha + 1. With linha 0 the box
// lands in row 1, which is why the search and include buttons of the same grid are placed in row
// 1.
QLineEdit* caixaAxPed(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int linha, int coluna)
{
    g->addWidget(core::CriaRotulo(pai, "", rotulo), linha, coluna);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    g->addWidget(e, linha + 1, coluna);
    return e;
}

// Trimming here lets the code comparisons and the emptiness tests in the handlers ignore padding
// around stored values.
QString textoAxPed(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

// A barcode that may go into the supplier's request: digits, the last one possibly "X".
bool codigoBarrasSimples(const QString& isbn)
{
    // The pattern needs at least one digit, so an empty code fails. "123" and "123X" pass; "X",
    // "12-3" and "123x" do not. The expression is static so that it is built once and not for each
    // row.
    static const QRegularExpression re(QStringLiteral("^[0-9]+X?$"));
    return re.match(isbn).hasMatch();
}

} // namespace

// Ped is bound to DM's connection in the initialiser list, so DM must exist before this form is
// created. The widgets are created first, then the handlers are connected, and limpaEntrada comes
// last because it writes to the entry boxes.
TFrmAxPed::TFrmAxPed(QWidget* parent) : TFrmBase(parent), Ped(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAxPed"));
    setWindowTitle(QStringLiteral("Itens sem pedido"));
    resize(980, 620);
    auto* v = new QVBoxLayout(this);
    LblProcesso = core::CriaRotulo(this, "LblProcesso", "Fornecedores - Itens sem pedido");
    QFont negrito = LblProcesso->font();
    negrito.setBold(true);
    LblProcesso->setFont(negrito);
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
    criterios->addWidget(core::CriaRotulo(this, "", "Seção"));
    EdtSecao = new QComboBox(this);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    criterios->addWidget(EdtSecao);
    BtnFiltrar = core::CriaBotao(this, "BtnFiltrar", "F&iltrar", 5);
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar", 10);
    criterios->addWidget(BtnFiltrar);
    criterios->addWidget(BtnLimpar);
    v->addLayout(criterios);

    auto* entrada = new QGridLayout;
    EdtCod = caixaAxPed(this, entrada, "EdtCod", "Código", 0, 0);
    EdtAutor = caixaAxPed(this, entrada, "EdtAutor", "Autor", 0, 1);
    EdtTit = caixaAxPed(this, entrada, "EdtTit", "Título", 0, 2);
    BtnPesqtit = core::CriaBotao(this, "BtnPesqtit", "&P", 5, "Pesquisa de produtos");
    entrada->addWidget(BtnPesqtit, 1, 3);
    EdtFilial = caixaAxPed(this, entrada, "EdtFilial", "Filial", 0, 4);
    EdtFilial->setMaxLength(3);
    EdtQtde = caixaAxPed(this, entrada, "EdtQtde", "Qtde", 0, 5);
    EdtPrUnit = caixaAxPed(this, entrada, "EdtPrUnit", "Pr Unitário", 0, 6);
    BtnIncluir = core::CriaBotao(this, "BtnIncluir", "&Incluir", 3);
    entrada->addWidget(BtnIncluir, 1, 7);
    v->addLayout(entrada);

    // The last argument gives the value of one row, quantity times unit price: 3 units at 12.50
    // count as 37.50.
    Lista = new core::ListaMarcacao(this, QStringLiteral("DBGrid1"), QStringLiteral("Baixa"), QStringLiteral("qtde"),
                                    [](db::DataSet& ds) { return ds[QStringLiteral("qtde")].asInteger() *
                                                                 ds[QStringLiteral("prunit")].asFloat(); });
    using C = core::ListaMarcacao::Coluna;
    using F = core::ListaMarcacao::Formato;
    Lista->setColunas({C{QStringLiteral("nbook"), QStringLiteral("#Livro")},
                       C{QStringLiteral("shortn"), QStringLiteral("Editora")},
                       C{QStringLiteral("author"), QStringLiteral("Autor")},
                       C{QStringLiteral("title"), u8("Título")},
                       C{QStringLiteral("edition"), QStringLiteral("Ed")},
                       C{QStringLiteral("fornec"), QStringLiteral("Fornec")},
                       C{QStringLiteral("filial"), QStringLiteral("Fi")},
                       C{QStringLiteral("qtde"), QStringLiteral("Qtde"), F::Inteiro},
                       C{QStringLiteral("estfil"), QStringLiteral("EstFil"), F::InteiroPositivo},
                       C{QStringLiteral("prunit"), u8("Preço"), F::Valor},
                       C{QStringLiteral("Baixa"), QStringLiteral("Bx")}});
    // Urgent rows in red.
    Lista->corLinha = [](db::DataSet& ds, int linha) {
        // The value is read by row number and not from the current record, since the colour is
        // asked for rows other than the one under the cursor. A set without the priori field gives
        // black rows.
        const db::Field* f = ds.findField(QStringLiteral("priori"));
        return f && ds.valueAt(linha, f->index()).toInt() == 1 ? QColor(Qt::red) : QColor(Qt::black);
    };
    v->addWidget(Lista, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(core::CriaRotulo(this, "", "Pedir para:"));
    EdtForn = new QLineEdit(this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    rodape->addWidget(EdtForn);
    EdtFil = new QLineEdit(this);
    EdtFil->setObjectName(QStringLiteral("EdtFil"));
    EdtFil->setMaxLength(3);
    // Both party boxes sit in the same footer; this one starts hidden and formShow shows the one
    // that fits vOP.
    EdtFil->setVisible(false);
    rodape->addWidget(EdtFil);
    BtnForn = core::CriaBotao(this, "BtnForn", "&F", 5);
    rodape->addWidget(BtnForn);
    auto* nomes = new QVBoxLayout;
    LblForn = core::CriaRotulo(this, "LblForn");
    LblFatMin = core::CriaRotulo(this, "LblFatMin");
    nomes->addWidget(LblForn);
    nomes->addWidget(LblFatMin);
    rodape->addLayout(nomes, 1);
    BitBtn1 = core::CriaBotao(this, "BitBtn1", "&Cod Barras", 9, "Copia o código de barras");
    BtnFichaLv = core::CriaBotao(this, "BtnFichaLv", "&Histórico", 4, "Ficha/Histórico do produto");
    BtnEstForn = core::CriaBotao(this, "BtnEstForn", "Est &Fornec", 5, "Estoque do fornecedor");
    BtnExcluir = core::CriaBotao(this, "BtnExcluir", "E&xcluir", 1);
    BtnPed = core::CriaBotao(this, "BtnPed", "&Pedido", 9, "Gera o pedido dos itens marcados");
    BtnEstoque = core::CriaBotao(this, "BtnEstoque", "Est Fi&liais", 4, "Estoque por filial");
    BtnSair = core::CriaBotao(this, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BitBtn1, BtnFichaLv, BtnEstForn, BtnExcluir, BtnPed, BtnEstoque, BtnSair}) {
        // In a Qt dialog an auto-default button can be pressed by Enter. It is turned off here,
        // and for the upper buttons below, so that Enter in a box runs only the action tied to it
        // with AoEnter.
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }
    v->addLayout(rodape);
    for (QPushButton* b : {BtnEditora, BtnFiltrar, BtnLimpar, BtnPesqtit, BtnIncluir, BtnForn})
        b->setAutoDefault(false);

    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    Liga(BtnPesqtit, [this] { BtnPesqtitClick(); });
    Liga(BtnIncluir, [this] { BtnIncluirClick(); });
    Liga(BtnForn, [this] { BtnFornClick(); });
    Liga(BitBtn1, [this] { BitBtn1Click(); });
    Liga(BtnFichaLv, [this] { BtnFichaLvClick(); });
    Liga(BtnEstForn, [this] { BtnEstFornClick(); });
    Liga(BtnExcluir, [this] { BtnExcluirClick(); });
    Liga(BtnPed, [this] { BtnPedClick(); });
    Liga(BtnEstoque, [this] { BtnEstoqueClick(); });
    Liga(BtnSair, [this] { close(); });
    // These three handlers can query the database while the user types. They run inside
    // core::Protegido because an exception must not travel through Qt's signal delivery.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtEditChange(); }); });
    connect(EdtForn, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtFornChange(); }); });
    connect(EdtFil, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { EdtFilChange(); }); });
    core::AoEnter(EdtEdit, [this] { BtnFiltrarClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqtitClick(); });
    core::AoEnter(EdtQtde, [this] { BtnIncluirClick(); });
    limpaEntrada();
}

TFrmAxPed::~TFrmAxPed() = default;

// Prepares the screen for the mode in vOP: sections, branch box, party box, and then the rows. The
// section query is closed and opened again so that the combo gets current data.
void TFrmAxPed::formShow()
{
    db::Query& secao = DM->Secao;
    secao.close();
    secao.open();
    // The blank entry at index 0 carries no data, so BtnFiltrarClick reads it as "no section", and
    // BtnLimparClick can return to it by index.
    EdtSecao->addItem(QString());
    for (secao.first(); !secao.eof(); secao.next())
        EdtSecao->addItem(textoAxPed(secao, "NOME"), textoAxPed(secao, "CODIGO"));
    EdtFilial->setText(principal().vFilial);
    // Manual rows for another branch only for an administrator of supplier orders.
    EdtFilial->setEnabled(vOP == QLatin1String("P") && core::DireitoUsuario("ADMIN"));
    const bool filial = vOP == QLatin1String("X");
    EdtForn->setVisible(!filial);
    EdtFil->setVisible(filial);
    setProperty("HelpContext", filial ? 4010 : 2071);
    Carrega();
    BtnEstForn->setEnabled(principal().UsaEstFornecedor);
}

// AuxPed and the operation context are shared and outlive this form, so they are closed and reset
// here instead of leaving this screen's rows and number to the next user.
void TFrmAxPed::formClose()
{
    Lista->Lista.setFiltered(false);
    DM->AuxPed.close();
    Lista->Lista.close();
    core::contexto().vNPED = 0;
}

// Ped is only a carrier: it is opened for the current branch, copied into Lista and closed at
// once. Later changes made by other workstations are therefore not seen until the next call, which
// is why deleting and ordering check the database again.
void TFrmAxPed::Carrega()
{
    core::Ampulheta ampulheta;
    AbreItensSemPedido(Ped, principal().vFilial);
    Lista->carrega(Ped);
    Ped.close();
}

// Installs the test before switching the filter on, replacing any earlier one, and goes to the
// first accepted row. The filter hides rows without removing them. It outlives the caller, so the
// lambdas passed in must capture their values by copy.
void TFrmAxPed::aplicaFiltro(const std::function<bool(db::DataSet&)>& aceita)
{
    db::MemDataSet& l = Lista->Lista;
    l.setFilterRecord(aceita);
    l.setFiltered(true);
    l.first();
}

// A typed code takes precedence: the section is used only when the code box is empty. With both
// empty the list stays as it is, including a filter already in force; BtnLimparClick is what
// removes one.
void TFrmAxPed::BtnFiltrarClick()
{
    const QString codigo = EdtEdit->text().trimmed();
    const QString secao = EdtSecao->currentData().toString();
    if (codigo.isEmpty() && secao.isEmpty())
        return;
    if (!codigo.isEmpty())
        aplicaFiltro([codigo](db::DataSet& ds) {
            // One code box serves both roles, so a row is accepted when the code is its publisher
            // or its supplier.
            return textoAxPed(ds, "publisher") == codigo || textoAxPed(ds, "supplier") == codigo;
        });
    else
        aplicaFiltro([secao](db::DataSet& ds) { return textoAxPed(ds, "cst") == secao; });
    // isEmpty is judged with the filter on, so it means that no row passed. The filter is then
    // switched off again so the user gets the full list back and not a blank grid.
    if (Lista->Lista.isEmpty()) {
        ui::showMessage(u8("Não existem itens com estes critérios"));
        Lista->Lista.setFiltered(false);
        Lista->Lista.first();
    }
}

void TFrmAxPed::BtnLimparClick()
{
    EdtEdit->clear();
    EdtSecao->setCurrentIndex(0);
    // This must follow EdtEdit->clear(), because clearing a filled box runs EdtEditChange at once,
    // and that empties this label.
    LblEditora->setText(QStringLiteral("Todas as Editoras/Fornecedores"));
    Lista->Lista.setFiltered(false);
    Lista->Lista.first();
}

// The lookup runs only when the trimmed code has exactly 6 characters, which spares a search for
// each key typed. A successful AchaFornecedor is what makes the name in DM->Fornec valid to read.
void TFrmAxPed::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo))
        LblEditora->setText(textoAxPed(DM->Fornec, "NOME"));
    else
        LblEditora->clear();
}

void TFrmAxPed::BtnEditoraClick()
{
    const QVariantMap e = core::escolheEmTela({QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
                                              this, QStringLiteral("BtnEditoraClick"));
    // An empty map means nothing was chosen. Setting the text triggers EdtEditChange, which fills
    // the name label; the list itself is not filtered until BtnFiltrarClick runs.
    if (!e.isEmpty())
        EdtEdit->setText(e.value(QStringLiteral("CODIGO")).toString());
}

// Works like EdtEditChange, but also shows the supplier's FATMIN amount. Both labels are cleared
// together, so an incomplete or unknown code never leaves an earlier supplier's data beside it.
void TFrmAxPed::EdtFornChange()
{
    const QString codigo = EdtForn->text().trimmed();
    if (codigo.size() == 6 && Bib::AchaFornecedor(codigo)) {
        LblForn->setText(textoAxPed(DM->Fornec, "NOME"));
        LblFatMin->setText(u8("Fat Mínimo: ") + formatMoney(DM->Fornec[QStringLiteral("FATMIN")].asFloat(), 2));
    } else {
        LblForn->clear();
        LblFatMin->clear();
    }
}

// A blank code, the current branch and an unknown code all end with an empty name. max(nome)
// yields NULL when no row matches, and that becomes an empty string. BtnPedClick relies on this:
// in mode "X" an empty LblForn stops the order.
void TFrmAxPed::EdtFilChange()
{
    const QString codigo = EdtFil->text().trimmed();
    const QString nome =
        codigo.isEmpty() || codigo == principal().vFilial
            ? QString()
            : DM->connection()
                  .scalar(QStringLiteral("select max(nome) from cliforn where tipo = 'X' and codigo = ?"), {codigo})
                  .toString()
                  .trimmed();
    LblForn->setText(nome);
}

void TFrmAxPed::BtnFornClick()
{
    const bool filial = vOP == QLatin1String("X");
    const QVariantMap e = core::escolheEmTela(
        {filial ? QStringLiteral("TFrmFilial") : QStringLiteral("TFrmForn"), {{QString(), QStringLiteral("DefinirBotoes()"), false}}},
        this, QStringLiteral("BtnFornClick"));
    if (e.isEmpty())
        return;
    const QString codigo = e.value(QStringLiteral("CODIGO")).toString();
    // A branch cannot order from itself, so picking the current one leaves the box unchanged.
    if (filial && codigo.trimmed() == principal().vFilial)
        return;
    (filial ? EdtFil : EdtForn)->setText(codigo);
}

// The code of the other party, read from the box that belongs to the current mode. Callers need
// not know which of the two is visible.
QString TFrmAxPed::parte() const
{
    return (vOP == QLatin1String("X") ? EdtFil : EdtForn)->text().trimmed();
}

// ---------------------------------------------------------------- manual rows

void TFrmAxPed::limpaEntrada()
{
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtQtde->setText(QStringLiteral("1"));
    // The zero price is a placeholder that BtnIncluirClick refuses, so a row needs a price from
    // the product found or from the user.
    EdtPrUnit->setText(formatNumber(0, 2));
    // Forgetting the product makes the next BtnIncluirClick search again instead of reusing the
    // last one.
    produto_ = {};
}

// Reads the current row of DM->PesqLv, so the caller must have positioned it on the chosen product
// first.
void TFrmAxPed::preencheProduto()
{
    db::DataSet& lv = DM->PesqLv;
    produto_.nbook = textoAxPed(lv, "nbook");
    produto_.moeda = textoAxPed(lv, "moeda");
    produto_.shortn = textoAxPed(lv, "shortn");
    // The product's currency is turned into reais here; "R$" itself needs no rate lookup.
    const double cotacao = produto_.moeda == QLatin1String("R$") ? 1.0 : Bib::CotacaoMoeda(produto_.moeda);
    produto_.list = lv[QStringLiteral("list")].asFloat() * cotacao;
    EdtCod->setText(produto_.nbook);
    EdtAutor->setText(textoAxPed(lv, "author"));
    EdtTit->setText(textoAxPed(lv, "title"));
    // The box gets the discounted price, while produto_.list keeps the undiscounted one. With list
    // 10.00, disc 25 and a rate of 5, the box shows 10 * 0.75 * 5 = 37.50 and produto_.list is
    // 50.00.
    const double preco = lv[QStringLiteral("list")].asFloat() * (1 - lv[QStringLiteral("disc")].asFloat() / 100.0) * cotacao;
    EdtPrUnit->setText(formatNumber(Bib::Arredonda(-2, preco), 2));
    EdtQtde->setFocus();
}

void TFrmAxPed::BtnPesqtitClick()
{
    // Cleared before anything can fail: after an unsuccessful or cancelled search nbook stays
    // empty, and that is how BtnIncluirClick learns that there is no product.
    produto_ = {};
    // Typing GERAR as the code opens the title registration to create a product. The new code then
    // goes through the normal search below; if none was selected the code box is blank and the
    // search runs on author and title alone.
    if (EdtCod->text().trimmed() == QLatin1String("GERAR")) {
        catalog::TFrmCadLv cad(this);
        cad.SoIncluir = true;
        cad.showModal();
        EdtCod->setText(cad.Selecionado ? cad.vNbook : QString());
    }
    if (!Bib::PesquisaLivros(EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed(), QString(),
                             false)) {
        EdtCod->setFocus();
        return;
    }
    // A single hit is taken without asking; several open the selection screen. Either way
    // preencheProduto reads the row on which PesqLv stands afterwards.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1) {
        DM->PesqLv.first();
    } else if (core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, this, QStringLiteral("BtnPesqtitClick")).isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    preencheProduto();
}

void TFrmAxPed::BtnIncluirClick()
{
    const QString digitado = EdtCod->text().trimmed();
    if (digitado.isEmpty())
        return;
    // The stored product is reused only while the code box still shows its code; an edited code
    // forces a new search. The search rewrites the box with the product's own code, but digitado
    // keeps what the user typed, and both are passed to IncluiItemManual.
    if (produto_.nbook.isEmpty() || produto_.nbook != digitado) {
        BtnPesqtitClick();
        if (produto_.nbook.isEmpty())
            return;
    }
    bool ok = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&ok);
    // toInt also fails on blank text and on fractions such as "2,5", so only whole quantities from
    // 1 up get through.
    if (!ok || qtde <= 0) {
        ui::showMessage(u8("Quantidade inválida"));
        EdtQtde->setFocus();
        return;
    }
    QString preco = EdtPrUnit->text().trimmed();
    preco.remove(formatSettings().thousandSeparator).replace(formatSettings().decimalSeparator, QLatin1Char('.'));
    const double prunit = preco.toDouble(&ok);
    if (!ok || prunit <= 0) {
        ui::showMessage(u8("Preço inválido"));
        EdtPrUnit->setFocus();
        return;
    }
    // A blank branch box means the current branch. The insert below receives both this target
    // branch and the branch where the row is entered.
    const QString filial = EdtFilial->text().trimmed().isEmpty() ? principal().vFilial : EdtFilial->text().trimmed();
    {
        core::Ampulheta ampulheta;
        IncluiItemManual(DM->connection(), {produto_.nbook, qtde, produto_.list, prunit, produto_.moeda, filial,
                                            principal().vFilial, produto_.shortn, digitado});
    }
    Carrega();
    limpaEntrada();
    EdtCod->setFocus();
}

void TFrmAxPed::BtnExcluirClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || l.isEmpty())
        return;
    if (!ui::confirm(u8("Confirma a exclusão deste ítem?"), QStringLiteral("Atenção")))
        return;
    const int nreg = l[QStringLiteral("nreg")].asInteger();
    const QString nbook = textoAxPed(l, "nbook");
    const int qtde = l[QStringLiteral("qtde")].asInteger();
    // The database decides, since the row on screen is a copy. On failure another workstation got
    // there first, and the whole list is reloaded because other rows may be stale too.
    if (!ExcluiItemSemPedido(DM->connection(), nreg, nbook, qtde)) {
        ui::showMessage(u8("Este ítem já foi pedido ou excluído em outra estação e saiu da lista."));
        Carrega();
        return;
    }
    // The row is unmarked through Lista before it goes, so that its quantity and value leave the
    // marked totals; remove() acts on the dataset alone.
    if (Lista->marcada())
        Lista->alterna();
    l.remove();
}

// ---------------------------------------------------------------- outside supplier

void TFrmAxPed::BtnEstFornClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || l.isEmpty())
        return;
    db::Query& ffext = DM->FFExt;
    ffext.close();
    ffext.open();
    // With exactly one outside supplier there is nothing to choose. Otherwise the selection screen
    // opens, and the code and name are read from the row on which FFExt is left.
    if (ffext.recordCount() != 1) {
        TFrmSelFFExt sel(this);
        if (sel.showModal() != ui::mrOk)
            return;
    }
    const QString codigoFF = textoAxPed(ffext, "CODIGO");
    const QString nomeFF = textoAxPed(ffext, "NOME");
    // This pointer may be null, so it is tested before each use; without it no stock is known and
    // no row gets marked.
    exchange::TFrmSincAPI* api = exchange::FrmSincAPI;
    Lista->zeraTotais();
    core::Ampulheta ampulheta;
    // Only a supplier with a bulk check is asked for the whole list at once; the
    // others (Inovação) title by title.
    const bool lote = api && exchange::TFrmSincAPI::TemChecagemEmLote(nomeFF) && api->TpSinc != QLatin1String("BD")
                      && l.recordCount() > 1;
    if (lote) {
        // One request: only plain barcodes go in it, each quoted once.
        QStringList codigos;
        for (l.first(); !l.eof(); l.next()) {
            const QString isbn = textoAxPed(l, "isbn1");
            // The quotes are part of the duplicate test because the list stores quoted codes.
            // Barcodes 123, 456X and 123 again are sent as "123","456X".
            if (codigoBarrasSimples(isbn) && !codigos.contains(QLatin1Char('"') + isbn + QLatin1Char('"')))
                codigos << QLatin1Char('"') + isbn + QLatin1Char('"');
        }
        if (codigos.isEmpty() || !api->Checar_Estoque_API(nomeFF, codigos.join(QLatin1Char(',')))) {
            l.first();
            return;
        }
    }
    l.disableControls();
    for (l.first(); !l.eof(); l.next()) {
        const QString isbn = textoAxPed(l, "isbn1");
        // -1 stands for "not known". It is below any valid quantity, so a row without a usable
        // barcode stays unmarked.
        int estoque = -1;
        if (api && codigoBarrasSimples(isbn))
            estoque = lote ? api->Estoque_FFExt(codigoFF, textoAxPed(l, "nbook")) : api->Pesq_Estoque_BDExt(nomeFF, isbn);
        // A row is marked only when the supplier can cover it in full: for a quantity of 5, a
        // stock of 5 marks it and 4 does not.
        Lista->marcaAtual(estoque >= l[QStringLiteral("qtde")].asInteger());
        if (!lote)
            QApplication::processEvents();
    }
    l.enableControls();
    Lista->recalcula();
    if (Lista->qtde() > 0) {
        // With at least one match the list is narrowed to the marked rows and the supplier is
        // proposed for the order. Setting EdtForn also runs EdtFornChange, which fills in the name
        // and minimum.
        Lista->soMarcadas(true);
        if (Bib::AchaFornecedor(codigoFF))
            EdtForn->setText(textoAxPed(DM->Fornec, "CODIGO"));
    }
    l.first();
}

// ---------------------------------------------------------------- the order

void TFrmAxPed::tiraJaPedidos()
{
    // First collects the nreg of each marked row, then asks the database in one call which are
    // still free. Equal counts mean nothing was taken, and the list is left untouched.
    db::MemDataSet& l = Lista->Lista;
    QList<int> marcadas;
    for (l.first(); !l.eof(); l.next())
        if (Lista->marcada())
            marcadas << l[QStringLiteral("nreg")].asInteger();
    const QList<int> ficam = AindaSemPedido(DM->connection(), marcadas);
    if (ficam.size() == marcadas.size())
        return;
    const QSet<int> livres(ficam.begin(), ficam.end());
    QStringList codigos;
    l.disableControls();
    l.first();
    // No next() after a removal: the following row moves up under the cursor, and stepping on
    // would skip it. If rows 1 and 2 were both taken, removing 1 puts the cursor on 2.
    while (!l.eof()) {
        if (Lista->marcada() && !livres.contains(l[QStringLiteral("nreg")].asInteger())) {
            codigos << textoAxPed(l, "nbook");
            l.remove();
        } else {
            l.next();
        }
    }
    l.enableControls();
    // remove() bypasses Lista's totals, so they are rebuilt here; BtnPedClick tests qtde() again
    // right after this method.
    Lista->recalcula();
    ui::showMessage(u8("Os itens a seguir já foram pedidos em outra estação e saíram da lista:\r") +
                    codigos.join(QLatin1Char(' ')));
}

// Appends one AuxPed row for each marked row. The caller must have prepared the order's header and
// loaded any stored items before, because this only adds to what is there.
void TFrmAxPed::incluiItensMarcados()
{
    db::MemDataSet& l = Lista->Lista;
    db::MemDataSet& item = DM->AuxPed;
    db::Connection& c = DM->connection();
    // Discount by supplier and rate by currency are kept for the run, so each is looked up once
    // however many rows share it, and equal currencies get the same rate.
    QMap<QString, double> descontos, cotacoes;
    l.disableControls();
    for (l.first(); !l.eof(); l.next()) {
        if (!Lista->marcada())
            continue;
        const QString supplier = textoAxPed(l, "supplier");
        // max(descn) gives NULL for a supplier that is not found, which reads as a discount of 0.
        if (!descontos.contains(supplier))
            descontos[supplier] =
                c.scalar(QStringLiteral("select max(descn) from cliforn where tipo = 'F' and codigo = ?"), {supplier}).toDouble();
        const QString moeda = textoAxPed(l, "moeda");
        const bool reais = moeda == QLatin1String("R$");
        if (!reais && !cotacoes.contains(moeda))
            cotacoes[moeda] = Bib::CotacaoMoeda(moeda);
        const int qtde = l[QStringLiteral("qtde")].asInteger();
        const PrecoItem p = PrecoItemPedido(vOP, reais, l[QStringLiteral("prlista")].asFloat(),
                                            l[QStringLiteral("list")].asFloat(), l[QStringLiteral("sellpr")].asFloat(),
                                            l[QStringLiteral("disc")].asFloat(), descontos[supplier],
                                            reais ? 1.0 : cotacoes[moeda]);
        item.append();
        item[QStringLiteral("NPED")] = 0;
        item[QStringLiteral("NBOOK")] = l[QStringLiteral("nbook")].value();
        item[QStringLiteral("QTDE")] = qtde;
        // nreg links the order item to its source row; it is the same key that the deletion and
        // the still-unordered check use.
        item[QStringLiteral("NREG")] = l[QStringLiteral("nreg")].value();
        item[QStringLiteral("FILIAL")] = l[QStringLiteral("filial")].value();
        item[QStringLiteral("DI")] = l[QStringLiteral("di")].value();
        item[QStringLiteral("SHORTN")] = l[QStringLiteral("shortn")].value();
        item[QStringLiteral("ST")] = QStringLiteral("I");
        item[QStringLiteral("TPPROD")] = l[QStringLiteral("tpprod")].value();
        item[QStringLiteral("ISBN")] = l[QStringLiteral("isbn1")].value();
        item[QStringLiteral("TITULO")] = Bib::MontaDescricao(textoAxPed(l, "author"), textoAxPed(l, "title"),
                                                            textoAxPed(l, "edition"), textoAxPed(l, "ano"));
        item[QStringLiteral("PRLISTA")] = p.prlista;
        item[QStringLiteral("PRUNIT")] = p.prunit;
        item[QStringLiteral("DESCONTO")] = p.desconto;
        // Rounding is applied to the line total, after multiplying, and not to the unit price.
        item[QStringLiteral("VALOR")] = Bib::Arredonda(-2, p.prunit * qtde);
        item.post();
        // Runs once for each row, after its post(), so that the order's totals grow along with its
        // items.
        sales::SomaItemAuxCtr();
    }
    l.enableControls();
}

void TFrmAxPed::BtnPedClick()
{
    if (Lista->qtde() == 0)
        return;
    const bool filial = vOP == QLatin1String("X");
    // In branch mode the name must have been found as well, which rules out unknown codes and the
    // current branch. In supplier mode a filled box is enough.
    if (parte().isEmpty() || (filial && LblForn->text().isEmpty())) {
        ui::showMessage(filial ? QStringLiteral("Selecione a filial antes de continuar")
                               : QStringLiteral("Selecione o fornecedor antes de continuar"));
        (filial ? EdtFil : EdtForn)->setFocus();
        return;
    }
    // The marks may be old by now, so they are checked just before ordering. This can remove all
    // of them, hence the second qtde() test.
    tiraJaPedidos();
    if (Lista->qtde() == 0) {
        Lista->Lista.first();
        return;
    }
    const QString cf = parte();
    std::optional<PedidoAbertoParte> aberto = PedidoAbertoDaParte(DM->connection(), cf, vOP, principal().vFilial);
    if (aberto) {
        const ui::Button r = ui::ui().message(QStringLiteral("Atenção"),
                                              QStringLiteral("Este fornecedor/filial possui pedido aberto\rAdicionar os itens?"),
                                              ui::Icon::Question, ui::Yes | ui::No | ui::Cancel);
        if (r == ui::Cancel)
            return;
        // "No" drops the order found, and from here on everything follows the path of a new order,
        // with nped 0.
        if (r == ui::No)
            aberto.reset();
    }
    const int nped = aberto ? aberto->nped : 0;
    const sales::AberturaPedido abertura{filial ? QStringLiteral("Ped Filial") : QStringLiteral("Pedido"),
                                         filial ? QStringLiteral("FI") : QStringLiteral("FF"), QStringLiteral("E"), nped};
    // The lambda fills the order screen and captures local variables by reference, so it must run
    // before EntregaPedido returns. In it the control data is started and loaded first, then the
    // stored items, then the marked rows; the screen is configured and totalled only when all are
    // in.
    const sales::PedidoEntregue r = sales::EntregaPedido(this, abertura, [&](sales::TelaPedido& tela) {
        // An order being extended keeps its own date; a new one takes the server's date and not
        // the workstation's.
        tela.vDtEmissao = aberto ? aberto->dtped : principal().fDataHoraServidor->pegaData();
        tela.vCF = cf;
        sales::IniciaAuxCtr();
        if (aberto) {
            sales::CarregaAuxCtr(sales::TabelaPedido::CTRPED, nped, sales::FinalidadeCarga::ItSemPed);
            // The stored items of the open order, from its own item table.
            sales::CarregaAuxPed(vOP, QStringLiteral("A"),
                                 sales::OrigemItens::Pedido(filial ? QStringLiteral("pedfil") : QStringLiteral("pedfor"), nped),
                                 sales::FinalidadeItens::Ped);
        } else {
            sales::DefineAuxCtr(vOP, cf, filial ? QStringLiteral("X") : QStringLiteral("F"));
        }
        incluiItensMarcados();
        tela.ConfiguraTela();
        tela.MostraTotais();
    });
    // Only a saved order reloads the list, so that the ordered rows drop out, and clears the
    // party. After an unsaved one the marks and the party remain for another try.
    if (r.gravado) {
        Carrega();
        EdtForn->clear();
        EdtFil->clear();
        LblForn->clear();
    }
    // Saved or not, the list returns unfiltered and on its first row, undoing also the marked-only
    // view left by a stock check.
    Lista->Lista.setFiltered(false);
    Lista->Lista.first();
}

// ---------------------------------------------------------------- product

void TFrmAxPed::BitBtn1Click()
{
    db::MemDataSet& l = Lista->Lista;
    if (l.active() && !l.isEmpty())
        QApplication::clipboard()->setText(textoAxPed(l, "isbn1"));
}

void TFrmAxPed::BtnFichaLvClick()
{
    db::MemDataSet& l = Lista->Lista;
    if (!l.active() || l.isEmpty())
        return;
    // The product card is opened by name, with its three search boxes preset from the current row.
    core::abreTela({QStringLiteral("TFrmFichaLv"),
                    {{QStringLiteral("EdtCod"), QStringLiteral("Text"), textoAxPed(l, "nbook")},
                     {QStringLiteral("EdtAutor"), QStringLiteral("Text"), textoAxPed(l, "author")},
                     {QStringLiteral("EdtTit"), QStringLiteral("Text"), textoAxPed(l, "title")}}},
                   QStringLiteral("BtnFichaLvClick"));
}

void TFrmAxPed::BtnEstoqueClick()
{
    db::MemDataSet& l = Lista->Lista;
    // The list itself is passed, standing on the current row, so the cursor must not be moved
    // before this call.
    if (l.active() && !l.isEmpty())
        catalog::MostraEstoqueFiliais(l, this);
}

} // namespace nvx::orders
